// The reader's conversations beside the open one, in the server's order: bold with a count when
// unread and not muted.
import { BellOff } from 'lucide-react';
import { memo } from 'react';
import { VList } from 'virtua';
import { compactTime } from '../../../core/format/index.ts';
import { isMutedNow, type ConversationItem } from '../model/conversation-list.ts';
import { Face } from './Face.tsx';

interface Props {
  conversations: readonly ConversationItem[];
  openId: string | null;
  now: number;
  present(userId: string): boolean | undefined;
  onOpen(c: ConversationItem): void;
}

const Row = memo(function Row({ c, open, now, here, onOpen }: { c: ConversationItem; open: boolean; now: number; here: boolean; onOpen(c: ConversationItem): void }) {
  const muted = isMutedNow(c.muted, now);
  const bold = c.unread > 0 && !muted;
  return (
    <button
      type="button"
      className={['dm-row', bold ? 'unread' : '', open ? 'on' : ''].filter(Boolean).join(' ')}
      aria-current={open ? 'page' : undefined}
      onClick={() => onOpen(c)}
    >
      <span className="dm-row-face">
        <Face name={c.with.display_name} size="sm" />
        {here && <span className="dm-here-dot" aria-label="here now" />}
      </span>
      <span className="dm-row-name">{c.with.display_name}</span>
      {muted && <BellOff size={12} aria-label="Muted" className="muted" />}
      <span className="dm-row-time muted">{c.last_at ? compactTime(c.last_at, now) : ''}</span>
      {bold && (
        <span className="dm-row-count" aria-label={`${c.unread} unread`}>
          {c.unread}
        </span>
      )}
    </button>
  );
});

export function ConversationList({ conversations, openId, now, present, onOpen }: Props) {
  return (
    <nav className="dm-list" aria-label="Conversations">
      <h2 className="dm-list-head">Messages</h2>
      {conversations.length === 0 ? (
        <p className="muted dm-list-empty">No conversations yet.</p>
      ) : (
        <VList className="dm-list-rows" data={conversations as ConversationItem[]} itemSize={36}>
          {(c) => <Row key={c.id} c={c} open={c.id === openId} now={now} here={present(c.with.id) === true} onOpen={onOpen} />}
        </VList>
      )}
    </nav>
  );
}
