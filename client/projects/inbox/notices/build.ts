// Computer notices: one per current inbox item and unread conversation, each with a key that never
// repeats for the same thing, and the rules that pick which new keys are shown.
import type { InboxAnswer } from '../../../core/api/types.ts';
import { isMuted } from '../../../core/frame/rail-dots.ts';
import { agentName } from '../../../agents/sessions/model/index.ts';
import { readInbox, type InboxCard } from '../model/items.ts';

export type NoticeKind = 'approvals' | 'secrets' | 'questions' | 'mentions' | 'ready' | 'record' | 'direct';

export type NoticePlace = { to: 'inbox' } | { to: 'person'; userId: string; conversationId: string };

export interface Notice {
  key: string;
  kind: NoticeKind;
  title: string;
  body: string;
  place: NoticePlace;
}

const INBOX: NoticePlace = { to: 'inbox' };
const withProject = (text: string, card: InboxCard) => (card.project ? `${text} · ${card.project.name}` : text);

function cardNotice(card: InboxCard): Notice | null {
  switch (card.type) {
    case 'permission': {
      const { item } = card;
      return { key: `p:${item.sessionId}:${item.requestId}`, kind: 'approvals', title: `${agentName(item.agent ?? 'An agent')} asks before a step`, body: withProject(item.title, card), place: INBOX };
    }
    case 'secret': {
      const { item } = card;
      const what = item.every ? 'Every Prod secret' : item.names.join(', ');
      return { key: `s:${item.id}`, kind: 'secrets', title: `${agentName(item.agent ?? 'An agent')} asks for Prod secrets`, body: withProject(what, card), place: INBOX };
    }
    case 'blocked':
    case 'ready': {
      const { task } = card;
      const blocked = card.type === 'blocked';
      return {
        key: `t:${task.id}:${blocked ? 'blocked_on_you' : 'ready_for_you'}:${task.updatedAt}`,
        kind: blocked ? 'questions' : 'ready',
        title: blocked ? `${task.key} waits on your answer` : `${task.key} is ready for you`,
        body: withProject(task.title, card),
        place: INBOX,
      };
    }
    case 'mention': {
      const { mention } = card;
      if (mention.state !== 'new') return null;
      const name = mention.bot ?? mention.author?.display_name ?? '';
      return { key: `m:${mention.messageId}`, kind: 'mentions', title: `${name || 'Someone'} mentioned you`, body: withProject(mention.threadTitle, card), place: INBOX };
    }
    case 'memory':
      return { key: `r:${card.project?.id ?? ''}:${card.memory.newestAt}`, kind: 'record', title: 'Memory waits for your review', body: card.project?.name ?? '', place: INBOX };
    case 'pull':
      return null;
  }
}

export function inboxNotices(answer: InboxAnswer | null): Notice[] {
  return readInbox(answer).flatMap((card) => cardNotice(card) ?? []);
}

type Row = Record<string, unknown>;

/** Unread conversations that are not muted, one notice per conversation and last message time. */
export function conversationNotices(conversations: readonly unknown[], now: number): Notice[] {
  return conversations.flatMap((v) => {
    if (typeof v !== 'object' || v === null) return [];
    const c = v as Row;
    const unread = typeof c.unread === 'number' ? c.unread : 0;
    const other = (typeof c.with === 'object' && c.with !== null ? c.with : {}) as Row;
    if (typeof c.id !== 'string' || unread <= 0 || isMuted(c.muted, now)) return [];
    return [
      {
        key: `d:${c.id}:${String(c.last_at ?? '')}`,
        kind: 'direct' as const,
        title: typeof other.display_name === 'string' && other.display_name ? other.display_name : 'Someone',
        body: unread === 1 ? 'Sent you a message' : `Sent you ${unread} messages`,
        place: { to: 'person' as const, userId: typeof other.id === 'string' ? other.id : '', conversationId: c.id },
      },
    ];
  });
}

/** What a workspace's notifier remembers: keys seen, and which sources have had their first answer. */
export interface SeenKeys {
  seen: Set<string>;
  primed: Set<'inbox' | 'direct'>;
}

export const freshSeen = (): SeenKeys => ({ seen: new Set(), primed: new Set() });

export interface NoticeChoice {
  kinds: readonly string[];
  /** Only while the app is in the background. */
  background: boolean;
}

/**
 * The notices to show from one answer of a source. Every key is recorded; the first answer of a source
 * after entering the workspace only records. A new key is shown when its kind is chosen and, for
 * background-only notices, the app is hidden or without focus, and the system allows notices.
 */
export function pickNotices(keys: SeenKeys, source: 'inbox' | 'direct', notices: readonly Notice[], choice: NoticeChoice, looking: boolean, allowed: boolean): Notice[] {
  const first = !keys.primed.has(source);
  keys.primed.add(source);
  const fresh = notices.filter((n) => !keys.seen.has(n.key));
  for (const n of notices) keys.seen.add(n.key);
  if (first || !allowed || (choice.background && looking)) return [];
  return fresh.filter((n) => choice.kinds.includes(n.kind));
}
