// The order of tasks within a group or column.
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';
import type { BoardTask } from './task-record.ts';

export type TaskOrder = TaskDisplay['order'];

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export function compareTasks(a: BoardTask, b: BoardTask, order: TaskOrder, ascending: boolean): number {
  const d = ascending ? 1 : -1;
  if (order === 'number') return d * (a.number - b.number);
  if (order === 'due') {
    // Undated tasks go last whichever way the dates run.
    if (a.due_on !== null && b.due_on === null) return -1;
    if (a.due_on === null && b.due_on !== null) return 1;
    if (a.due_on !== null && b.due_on !== null && a.due_on !== b.due_on) return d * byText(a.due_on, b.due_on);
  }
  // Ties fall to the number, so the order is the same however the list was built.
  return d * (byText(a.updated_at, b.updated_at) || a.number - b.number);
}

export function orderTasks(tasks: readonly BoardTask[], display: Pick<TaskDisplay, 'order' | 'ascending'>): BoardTask[] {
  return [...tasks].sort((a, b) => compareTasks(a, b, display.order, display.ascending));
}

/** Picking an order: newest first for `updated`, earliest or lowest first for the others. */
export function chooseOrder<D extends Pick<TaskDisplay, 'order' | 'ascending'>>(display: D, order: TaskOrder): D {
  return { ...display, order, ascending: order !== 'updated' };
}

export const directionTip = (ascending: boolean): string =>
  ascending ? 'Oldest, earliest or lowest first' : 'Newest, latest or highest first';
