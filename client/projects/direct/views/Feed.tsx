// The conversation's feed, virtualised: day headings, the "<n> new" divider and messages. It stays at
// the bottom as messages arrive unless the reader scrolled up more than 40 pixels.
import { forwardRef, useImperativeHandle, useLayoutEffect, useRef } from 'react';
import { VList, type VListHandle } from 'virtua';
import { dayHeading } from '../../../core/format/index.ts';
import type { FeedRow } from '../model/feed.ts';
import { MessageItem, type MessageHandlers } from './MessageItem.tsx';

export const STICK_PX = 40;

export interface FeedHandle {
  toBottom(): void;
  /** Scrolls the message into the middle; false when it is not in the feed. */
  toMessage(messageId: string): boolean;
}

interface Props {
  rows: readonly FeedRow[];
  readerId: string;
  conversationId: string;
  slug: string;
  now: number;
  pickedId: string | null;
  litId: string | null;
  handlers: MessageHandlers;
}

export const Feed = forwardRef<FeedHandle, Props>(function Feed({ rows, readerId, conversationId, slug, now, pickedId, litId, handlers }, ref) {
  const list = useRef<VListHandle>(null);
  const atBottom = useRef(true);
  const last = rows.length - 1;

  useImperativeHandle(ref, () => ({
    toBottom: () => {
      atBottom.current = true;
      if (last >= 0) list.current?.scrollToIndex(last, { align: 'end' });
    },
    toMessage: (id) => {
      const at = rows.findIndex((r) => r.kind === 'message' && r.message.id === id);
      if (at < 0) return false;
      list.current?.scrollToIndex(at, { align: 'center' });
      return true;
    },
  }));

  // New rows keep the reader at the bottom when they were there.
  useLayoutEffect(() => {
    if (atBottom.current && last >= 0) list.current?.scrollToIndex(last, { align: 'end' });
  }, [rows, last]);

  return (
    <VList
      ref={list}
      className="dm-feed-list"
      data={rows as FeedRow[]}
      onScroll={(offset) => {
        const h = list.current;
        if (h) atBottom.current = h.scrollSize - offset - h.viewportSize <= STICK_PX;
      }}
    >
      {(row) => {
        if (row.kind === 'day')
          return (
            <div key={row.key} className="dm-day" role="separator">
              <span>{dayHeading(row.at, now)}</span>
            </div>
          );
        if (row.kind === 'new')
          return (
            <div key={row.key} className="dm-new" role="separator">
              <span>{`${row.count} new`}</span>
            </div>
          );
        return (
          <MessageItem
            key={row.key}
            message={row.message}
            grouped={row.grouped}
            picked={row.message.id === pickedId}
            highlighted={row.message.id === litId}
            readerId={readerId}
            conversationId={conversationId}
            slug={slug}
            now={now}
            handlers={handlers}
          />
        );
      }}
    </VList>
  );
});
