// Keeps the previous record of every task that did not change, so memoised rows and cards skip work
// when the list is read again after one task event.
import type { BoardTask } from './task-record.ts';

const same = (a: BoardTask, b: BoardTask): boolean =>
  a.updated_at === b.updated_at &&
  a.state === b.state &&
  a.comments === b.comments &&
  a.lease_expires_at === b.lease_expires_at &&
  a.title === b.title &&
  a.needs.length === b.needs.length &&
  a.labels.length === b.labels.length &&
  a.labels.every((l, i) => l.id === b.labels[i]?.id && l.name === b.labels[i]?.name && l.color === b.labels[i]?.color);

export function reconcileTasks(previous: readonly BoardTask[] | null, next: BoardTask[]): BoardTask[] {
  if (!previous || previous.length === 0) return next;
  const before = new Map(previous.map((t) => [t.number, t]));
  let changed = previous.length !== next.length;
  const out = next.map((t, i) => {
    const old = before.get(t.number);
    const kept = old && same(old, t) ? old : t;
    if (kept !== previous[i]) changed = true;
    return kept;
  });
  return changed ? out : (previous as BoardTask[]);
}
