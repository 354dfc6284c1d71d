// Which tasks a view shows: the display rule, then every filter, then the search text.
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';
import { filtersHold, type TaskContext, type TaskFilter } from './filters.ts';
import { type BoardTask, isFinished } from './task-record.ts';

const DAY_MS = 24 * 60 * 60 * 1000;

export function passesDisplay(task: BoardTask, display: Pick<TaskDisplay, 'finished' | 'cancelled'>, now: number): boolean {
  if (task.state === 'cancelled') return display.cancelled;
  if (!isFinished(task.state)) return true;
  const age = now - Date.parse(task.updated_at);
  switch (display.finished) {
    case 'all':
      return true;
    case 'week':
      return age <= 7 * DAY_MS;
    case 'month':
      return age <= 31 * DAY_MS;
    case 'none':
      return false;
  }
}

export function matchesSearch(task: Pick<BoardTask, 'title' | 'key'>, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  return task.title.toLowerCase().includes(needle) || task.key.toLowerCase().includes(needle);
}

export interface ShownInput {
  tasks: readonly BoardTask[];
  display: Pick<TaskDisplay, 'finished' | 'cancelled'>;
  filters: readonly TaskFilter[];
  search: string;
  ctx: TaskContext;
  now: number;
}

export function shownTasks({ tasks, display, filters, search, ctx, now }: ShownInput): BoardTask[] {
  return tasks.filter((t) => passesDisplay(t, display, now) && filtersHold(t, filters, ctx) && matchesSearch(t, search));
}
