// The middle of a direct conversation: the feed (or what stands in for it while loading, when empty
// or when nothing matches the search), who is typing, why it failed, and the picked message's keys.
import type { RefObject } from 'react';
import { firstName } from '../../../core/format/index.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import type { FeedRow } from '../model/feed.ts';
import type { DirectMessage } from '../model/messages.ts';
import { Feed, type FeedHandle } from './Feed.tsx';
import type { MessageHandlers } from './MessageItem.tsx';

interface Props {
  feedBox: RefObject<HTMLDivElement | null>;
  feed: RefObject<FeedHandle | null>;
  /** The open conversation's id once it is read; null while loading. */
  conversationId: string | null;
  resetKey: string | null;
  failure: { title: string; detail?: string } | null;
  rows: readonly FeedRow[];
  search: string;
  otherName: string;
  readerId: string;
  slug: string;
  now: number;
  picked: string | null;
  lit: string | null;
  handlers: MessageHandlers;
  typingText: string | null;
  pickedMessage: DirectMessage | undefined;
}

export function FeedHost({ feedBox, feed, conversationId, resetKey, failure, rows, search, otherName, readerId, slug, now, picked, lit, handlers, typingText, pickedMessage }: Props) {
  return (
    <>
      <div className="dm-feed" ref={feedBox} tabIndex={-1} aria-label="Messages">
        {!conversationId ? (
          failure ? null : <p className="muted dm-feed-note">Loading the conversation</p>
        ) : rows.length === 0 ? (
          <p className="muted dm-feed-note">
            {search.trim() ? `No message matches “${search.trim()}”` : `This is the start of your messages with ${otherName}. Only the two of you can read them.`}
          </p>
        ) : (
          <ErrorBoundary resetKey={resetKey} fallback={() => <p className="err dm-feed-note">{'This conversation could not be read.'}</p>}>
            <Feed ref={feed} rows={rows} readerId={readerId} conversationId={conversationId} slug={slug} now={now} pickedId={picked} litId={lit} handlers={handlers} />
          </ErrorBoundary>
        )}
      </div>
      <div className="dm-typing muted" aria-live="polite">
        {typingText}
      </div>
      {failure && (
        <div className="dm-failure" role="alert">
          <strong>{failure.title}</strong>
          {'detail' in failure && failure.detail && <span className="muted">{failure.detail}</span>}
        </div>
      )}
      {pickedMessage && (
        <div className="dm-picked muted">
          <span>{pickedMessage.author?.id === readerId ? 'Your message is picked.' : `${firstName(pickedMessage.author?.display_name) || 'Someone'}'s message is picked.`}</span>
          <span>↑ ↓ move</span>
          <span>R reply</span>
          {pickedMessage.author?.id === readerId && <span>E edit</span>}
          <span>Esc back to the box</span>
        </div>
      )}
    </>
  );
}
