// Made-up conversation lists as the server answers them: many people, some unread, some muted.
export const BENCH_NOW = Date.parse('2026-12-16T12:00:00Z');

export function rawConversations(total: number): Record<string, unknown>[] {
  return Array.from({ length: total }, (_, i) => ({
    id: `c${i}`,
    with: { id: `u${i}`, display_name: `Person ${i} ${['Lindqvist', 'Ferreira', 'Raman', 'Weber', 'Hale'][i % 5]}` },
    unread: i % 7 === 0 ? (i % 4) + 1 : 0,
    muted: i % 11 === 0 ? { until: new Date(BENCH_NOW + 3_600_000).toISOString() } : i % 13 === 0 ? {} : null,
    last_at: new Date(BENCH_NOW - i * 97_000).toISOString(),
    last_seq: 1000 - i,
  }));
}

/** The list after a new message in one conversation: it counts one more unread and moves to the top. */
export function afterOneMessage(list: Record<string, unknown>[], step: number): Record<string, unknown>[] {
  const at = (step * 37) % list.length;
  const changed = { ...list[at], unread: (list[at].unread as number) + 1, last_at: new Date(BENCH_NOW + step * 1000).toISOString(), last_seq: 2000 + step };
  return [changed, ...list.slice(0, at), ...list.slice(at + 1)];
}
