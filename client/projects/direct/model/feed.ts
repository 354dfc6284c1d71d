// The feed of a conversation: which messages show, day headings, the "<n> new" divider and grouping.
import type { DirectMessage } from './messages.ts';

export const GROUP_GAP_MS = 5 * 60_000;

export type FeedRow =
  | { kind: 'day'; key: string; at: string }
  | { kind: 'new'; key: string; count: number }
  | { kind: 'message'; key: string; message: DirectMessage; grouped: boolean };

const dayOf = (iso: string): string => {
  const d = new Date(iso);
  return `${d.getFullYear()}-${d.getMonth()}-${d.getDate()}`;
};

/** The words of a search, lower-cased; an empty list means no search. */
export function searchWords(text: string): string[] {
  return text.trim().toLowerCase().split(/\s+/).filter(Boolean);
}

/** Whether the message's body, file names or open card titles hold every word. */
export function matchesSearch(m: DirectMessage, words: readonly string[]): boolean {
  if (words.length === 0) return true;
  const hay = [m.body, ...m.files.map((f) => f.name), ...m.cards.map((c) => (c.kind === 'closed' ? '' : c.title))].join('\n').toLowerCase();
  return words.every((w) => hay.includes(w));
}

export interface FeedOptions {
  readerId: string;
  /** Messages after this seq are new; null when nothing is new. */
  newLine: number | null;
  search: string;
}

/** The first new message (after the new line, not the reader's) and how many such there are. */
export function firstNew(messages: readonly DirectMessage[], readerId: string, newLine: number | null): { id: string | null; count: number } {
  if (newLine === null) return { id: null, count: 0 };
  const fresh = messages.filter((m) => !m.deleted && m.seq > newLine && m.author?.id !== readerId);
  return { id: fresh[0]?.id ?? null, count: fresh.length };
}

/** Drawn without avatar and name: same author, same day, under 5 minutes later, and not the first new one. */
export function isGrouped(prev: DirectMessage | undefined, m: DirectMessage, firstNewId: string | null): boolean {
  if (!prev || m.id === firstNewId) return false;
  if ((prev.author?.id ?? null) !== (m.author?.id ?? null) || m.author === null) return false;
  if (dayOf(prev.created_at) !== dayOf(m.created_at)) return false;
  const gap = Date.parse(m.created_at) - Date.parse(prev.created_at);
  return gap >= 0 && gap < GROUP_GAP_MS;
}

export function feedRows(messages: readonly DirectMessage[], options: FeedOptions): FeedRow[] {
  const words = searchWords(options.search);
  const shown = messages.filter((m) => !m.deleted && matchesSearch(m, words));
  const fresh = words.length ? { id: null, count: 0 } : firstNew(shown, options.readerId, options.newLine);
  const rows: FeedRow[] = [];
  let prev: DirectMessage | undefined;
  for (const m of shown) {
    if (!prev || dayOf(prev.created_at) !== dayOf(m.created_at)) rows.push({ kind: 'day', key: `day:${m.id}`, at: m.created_at });
    if (m.id === fresh.id) rows.push({ kind: 'new', key: 'new', count: fresh.count });
    rows.push({ kind: 'message', key: m.id, message: m, grouped: isGrouped(prev, m, fresh.id) });
    prev = m;
  }
  return rows;
}

/** Whether to send a read now: something unread, the page visible, and the reader has not marked it unread. */
export function shouldRead(lastSeq: number, readSeq: number, visible: boolean, heldUnread: boolean): boolean {
  return lastSeq > readSeq && visible && !heldUnread;
}

/** The pictures of the conversation in order, each with its message. */
export function picturesOf(messages: readonly DirectMessage[]) {
  return messages.flatMap((m) => (m.deleted ? [] : m.files.filter((f) => f.content_type.startsWith('image/')).map((file) => ({ file, message: m }))));
}
