// The Discuss list: which threads show and in what order, day headings, the "<n> new" divider,
// search, counts, and the line under a thread row.
import { clockTime, dayHeading, monthDay } from '../../../core/format/time.ts';
import { firstName } from '../../../core/format/people.ts';
import type { Person } from '../../messages/index.ts';
import type { Answerer, Thread, ThreadList } from './thread.ts';

/** Threads not started with a task, oldest first. */
export function discussThreads(list: ThreadList): Thread[] {
  return list.threads.filter((t) => !t.started_with_task).sort((a, b) => Date.parse(a.created_at) - Date.parse(b.created_at) || (a.id < b.id ? -1 : 1));
}

/** Unread entries of threads that show in Discuss (never those carrying a task's talk). */
export function discussUnread(list: ThreadList): ThreadList['unread'] {
  const hidden = new Set(list.threads.filter((t) => t.started_with_task).map((t) => t.id));
  return list.unread.filter((u) => !hidden.has(u.thread_id) && u.count > 0);
}

/** The "Everything" tab's number: the sum of unread counts, or nothing when zero. */
export function everythingCount(list: ThreadList): number {
  return discussUnread(list).reduce((sum, u) => sum + u.count, 0);
}

/** Threads whose first message is unread, remembered at the first load of a visit. */
export function firstUnread(list: ThreadList): string[] {
  return discussUnread(list).filter((u) => u.first).map((u) => u.thread_id);
}

/** Where the "<n> new" divider goes: above the first remembered thread the reader did not start. */
export function newDivider(threads: readonly Thread[], remembered: readonly string[], readerId: string | null): { threadId: string; count: number } | null {
  const keep = new Set(remembered);
  const fresh = threads.filter((t) => keep.has(t.id) && t.created_by?.id !== readerId);
  const first = fresh[0];
  return first ? { threadId: first.id, count: fresh.length } : null;
}

/** Search: the server named it, or its title and first message hold the text. */
export function matchesSearch(t: Thread, text: string, named: ReadonlySet<string>): boolean {
  if (named.has(t.id)) return true;
  const hay = `${t.title}\n${t.first_message?.body ?? ''}`.toLowerCase();
  return hay.includes(text);
}

export type ListRow = { kind: 'day'; key: string; label: string } | { kind: 'new'; key: string; count: number } | { kind: 'thread'; key: string; thread: Thread };

/** The rows of the list: a day heading above each day's first thread, the divider where it goes. */
export function listRows(threads: readonly Thread[], divider: { threadId: string; count: number } | null, now: number): ListRow[] {
  const out: ListRow[] = [];
  let day = '';
  for (const t of threads) {
    const label = dayHeading(t.created_at, now);
    if (label !== day) {
      day = label;
      out.push({ kind: 'day', key: `d:${t.id}`, label });
    }
    if (divider && divider.threadId === t.id) out.push({ kind: 'new', key: 'new', count: divider.count });
    out.push({ kind: 'thread', key: t.id, thread: t });
  }
  return out;
}

/** A time under a thread: the clock today, else the day and the clock. */
export function lineTime(at: string, now: number): string {
  const d = new Date(at);
  if (Number.isNaN(d.getTime())) return '';
  const today = new Date(now);
  const same = d.getFullYear() === today.getFullYear() && d.getMonth() === today.getMonth() && d.getDate() === today.getDate();
  return same ? clockTime(d) : `${monthDay(d)}, ${clockTime(d)}`;
}

export interface ReplyLine {
  /** Who the avatars show: the first bot or agent that answered, else up to three participants. */
  faces: { name: string; bot: boolean }[];
  text: string;
}

function answeredText(names: string[]): string {
  if (names.length === 1) return `${names[0]} answered`;
  if (names.length === 2) return `${names[0]} and ${names[1]} answered`;
  return `${names[0]} and ${names.length - 1} more answered`;
}

/** The line under a thread with replies; null when it has none. */
export function replyLine(t: Thread, now: number): ReplyLine | null {
  const replies = Math.max(0, t.message_count - 1);
  if (replies === 0) return null;
  const at = t.last_message_at ?? t.last_activity ?? t.created_at;
  const time = lineTime(at, now);
  const names = [...new Set(t.answered_by.map((a: Answerer) => a.name))];
  const counted = replies === 1 ? '1 reply' : `${replies} replies`;
  if (names.length) {
    const first = t.answered_by[0];
    return { faces: first ? [{ name: first.name, bot: true }] : [], text: `${answeredText(names)} · ${counted} · ${time}` };
  }
  const faces = t.participants.filter((p: Person) => p.id !== t.created_by?.id).slice(0, 3).map((p) => ({ name: p.display_name, bot: false }));
  return { faces, text: replies > 1 ? `${counted} · last at ${time}` : `${counted} · ${time}` };
}

/** "Decision" or "<n> decisions"; null with none. */
export function decisionsText(n: number): string | null {
  if (n <= 0) return null;
  return n === 1 ? 'Decision' : `${n} decisions`;
}

/** The first name of a thread's starter, for the divider and rows. */
export function starterName(t: Thread, readerId: string | null): string {
  if (!t.created_by) return 'Someone';
  return t.created_by.id === readerId ? 'you' : firstName(t.created_by.display_name);
}
