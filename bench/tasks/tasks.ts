// Made-up task records as the server answers them: a project of many tasks in every state.
const STATES = ['waiting', 'ready', 'ready', 'claimed', 'blocked', 'completed', 'completed', 'failed', 'cancelled'] as const;
const PEOPLE = Array.from({ length: 12 }, (_, i) => ({ id: `u${i}`, display_name: `Person ${String.fromCharCode(65 + i)} Bench` }));
const LABELS = Array.from({ length: 8 }, (_, i) => ({ id: `l${i}`, name: `label-${i}`, color: ['#5FC98C', '#4FBDB5', '#6FA8F0', '#9B86F0', '#F085B4', '#E8744B', '#F2A94B', '#A9AEBC'][i] }));

export const BENCH_NOW = Date.parse('2026-12-16T12:00:00Z');
export const ME = PEOPLE[0];

export function rawTasks(total: number): Record<string, unknown>[] {
  return Array.from({ length: total }, (_, i) => {
    const n = i + 1;
    const state = STATES[n % STATES.length];
    const person = PEOPLE[n % PEOPLE.length];
    const held = state === 'claimed' || state === 'blocked' || state === 'completed' || state === 'failed';
    const at = new Date(BENCH_NOW - (n % 200) * 3_600_000 - n * 1000).toISOString();
    return {
      id: `t${n}`,
      number: n,
      key: `BEN-${n}`,
      title: `Task ${n}: make the ${['checkout', 'search', 'mailer', 'billing', 'gallery'][n % 5]} ${['faster', 'clearer', 'safer'][n % 3]}`,
      kind: n % 17 === 0 ? 'bug' : 'task',
      state,
      holder: held ? person : null,
      assignee: n % 4 === 0 ? PEOPLE[(n + 3) % PEOPLE.length] : null,
      blocked_on: state === 'blocked' ? PEOPLE[(n + 1) % PEOPLE.length] : null,
      block_reason: state === 'blocked' ? 'Keep expired invites, or delete them?' : null,
      lease_expires_at: state === 'claimed' ? new Date(BENCH_NOW + 20 * 60_000).toISOString() : null,
      needs: state === 'waiting' && n > 3 ? [n - 1, n - 2] : [],
      labels: n % 3 === 0 ? [LABELS[n % 8]] : n % 5 === 0 ? [LABELS[n % 8], LABELS[(n + 1) % 8]] : [],
      due_on: n % 4 === 0 ? new Date(BENCH_NOW + ((n % 30) - 5) * 86_400_000).toISOString().slice(0, 10) : null,
      outcome: null,
      thread_id: `th${n}`,
      comments: n % 7,
      created_by: PEOPLE[(n + 5) % PEOPLE.length],
      created_at: at,
      updated_at: at,
    };
  });
}

/** The list after one task event: the task moved on and was changed just now. */
export function afterOneEvent(list: Record<string, unknown>[], step: number): Record<string, unknown>[] {
  const at = list.findIndex((t) => t.state === 'ready');
  const next = list.map((t) => ({ ...t }));
  const task = next[(at + step * 9) % next.length];
  task.state = task.state === 'claimed' ? 'ready' : 'claimed';
  task.holder = task.state === 'claimed' ? ME : null;
  task.updated_at = new Date(BENCH_NOW + step * 1000).toISOString();
  return next;
}

export const benchMembers = PEOPLE;
export const benchLabels = LABELS;
