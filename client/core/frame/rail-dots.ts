// The rail's unread dots: Discuss for unread threads (never those carrying a task's talk),
// People for unread direct messages that are not muted.

type Row = Record<string, unknown>;
const rows = (value: unknown): Row[] => (Array.isArray(value) ? value.filter((r): r is Row => typeof r === 'object' && r !== null) : []);

export function discussUnread(answer: unknown): boolean {
  if (typeof answer !== 'object' || answer === null) return false;
  const { threads, unread } = answer as { threads?: unknown; unread?: unknown };
  const taskThreads = new Set(rows(threads).filter((t) => t.started_with_task === true).map((t) => t.id));
  return rows(unread).some((u) => !taskThreads.has(u.thread_id) && (typeof u.count !== 'number' || u.count > 0));
}

export function isMuted(muted: unknown, now: number): boolean {
  if (muted === null || muted === undefined || muted === false) return false;
  if (typeof muted !== 'object') return true;
  const until = (muted as { until?: unknown }).until;
  if (until === undefined || until === null) return true;
  const at = typeof until === 'number' ? until : Date.parse(String(until));
  return Number.isNaN(at) || at > now;
}

export function directUnread(conversations: readonly unknown[], now: number): boolean {
  return rows(conversations).some((c) => typeof c.unread === 'number' && c.unread > 0 && !isMuted(c.muted, now));
}
