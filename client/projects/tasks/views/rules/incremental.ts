// One task event changes one task: the list, the shown order and the lookups follow it in place of
// being worked out again over every task.
import { compareTasks } from './ordering.ts';
import type { BoardTask } from './task-record.ts';
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';

/** The list with the record in place of the task of its number (added at the end when new). */
export function applyTaskRecord(list: readonly BoardTask[], record: BoardTask): BoardTask[] {
  const at = list.findIndex((t) => t.number === record.number);
  const next = [...list];
  if (at < 0) next.push(record);
  else next[at] = record;
  return next;
}

/** The single task that differs between two lists of the same length, or null when it is not one. */
export function oneChanged(before: readonly BoardTask[], after: readonly BoardTask[]): { old: BoardTask; now: BoardTask } | null {
  if (before.length !== after.length) return null;
  let found: { old: BoardTask; now: BoardTask } | null = null;
  for (let i = 0; i < after.length; i++) {
    const a = before[i] as BoardTask;
    const b = after[i] as BoardTask;
    if (a === b) continue;
    if (found || a.number !== b.number) return null;
    found = { old: a, now: b };
  }
  return found;
}

/** The shown, ordered list after one task changed: taken out, and put back where the order says if it still shows. */
export function reorderOne(
  shown: readonly BoardTask[],
  change: { old: BoardTask; now: BoardTask },
  stillShown: boolean,
  display: Pick<TaskDisplay, 'order' | 'ascending'>,
): BoardTask[] {
  const next = shown.filter((t) => t !== change.old);
  if (!stillShown) return next;
  let lo = 0;
  let hi = next.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (compareTasks(next[mid] as BoardTask, change.now, display.order, display.ascending) <= 0) lo = mid + 1;
    else hi = mid;
  }
  next.splice(lo, 0, change.now);
  return next;
}
