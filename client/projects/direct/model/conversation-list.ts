// The workspace's direct conversations as the server lists them, parsed into typed items. Pure: the
// inbox's computer notices build on it too.
import type { Person } from '../../../core/api/types.ts';

/** A mute until a time, or (until null) until turned back on. */
export interface Mute {
  until: string | null;
}

export interface ConversationItem {
  id: string;
  with: Person;
  unread: number;
  muted: Mute | null;
  last_at: string;
  last_seq: number;
}

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown, fallback = ''): string => (typeof v === 'string' ? v : fallback);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function parsePerson(v: unknown): Person | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  return { ...v, id: v.id, display_name: str(v.display_name, 'Someone') };
}

export function parseMute(v: unknown): Mute | null {
  if (!isRow(v)) return null;
  return { until: typeof v.until === 'string' ? v.until : null };
}

export function parseConversation(v: unknown): ConversationItem | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  const other = parsePerson(v.with);
  if (!other) return null;
  return {
    id: v.id,
    with: other,
    unread: Math.max(0, Math.floor(num(v.unread))),
    muted: parseMute(v.muted),
    last_at: str(v.last_at),
    last_seq: num(v.last_seq),
  };
}

/** The list answer (or its `conversations` array); rows that are not conversations are left out. */
export function parseConversationList(answer: unknown): ConversationItem[] {
  const rows = isRow(answer) ? answer.conversations : answer;
  if (!Array.isArray(rows)) return [];
  return rows.flatMap((r) => {
    const item = parseConversation(r);
    return item ? [item] : [];
  });
}

/** Muted when a mute is set and it has no end or its end is still ahead. */
export function isMutedNow(muted: Mute | null, now: number): boolean {
  if (!muted) return false;
  if (muted.until === null) return true;
  const end = Date.parse(muted.until);
  return Number.isNaN(end) || end > now;
}

/** Conversations with unread messages that are not muted: these are bold, count and make notices. */
export function unreadUnmuted(list: readonly ConversationItem[], now: number): ConversationItem[] {
  return list.filter((c) => c.unread > 0 && !isMutedNow(c.muted, now));
}

/** The notice of an unread, unmuted conversation: its key changes with every new message. */
export function conversationNotice(c: ConversationItem): { key: string; title: string; body: string } {
  return {
    key: `d:${c.id}:${c.last_at}`,
    title: c.with.display_name,
    body: c.unread === 1 ? 'Sent you a message' : `Sent you ${c.unread} messages`,
  };
}

const sameItem = (a: ConversationItem, b: ConversationItem): boolean =>
  a.id === b.id &&
  a.unread === b.unread &&
  a.last_at === b.last_at &&
  a.last_seq === b.last_seq &&
  a.with.id === b.with.id &&
  a.with.display_name === b.with.display_name &&
  (a.muted === null ? b.muted === null : b.muted !== null && a.muted.until === b.muted.until);

/** The new list, keeping the earlier object of every conversation that did not change, so drawn rows stay. */
export function reconcileConversations(prev: readonly ConversationItem[] | null, next: ConversationItem[]): ConversationItem[] {
  if (!prev || prev.length === 0) return next;
  const before = new Map(prev.map((c) => [c.id, c]));
  let same = prev.length === next.length;
  const out = next.map((c, i) => {
    const old = before.get(c.id);
    const kept = old && sameItem(old, c) ? old : c;
    if (kept !== prev[i]) same = false;
    return kept;
  });
  return same ? (prev as ConversationItem[]) : out;
}
