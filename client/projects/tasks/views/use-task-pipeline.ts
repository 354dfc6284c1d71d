// From the tasks to what a layout draws: shown and ordered tasks, board columns, list groups.
import { useMemo, useRef } from 'react';
import type { Person } from '../../../core/api/types.ts';
import type { TaskDisplay, TaskLayout } from '../../../core/prefs/preferences.ts';
import { type BoardColumn, boardColumns } from './rules/board.ts';
import type { TaskContext, TaskFilter } from './rules/filters.ts';
import { groupTasks, type TaskGroup } from './rules/grouping.ts';
import { oneChanged, reorderOne } from './rules/incremental.ts';
import { keepColumns } from './rules/keep-columns.ts';
import { orderTasks } from './rules/ordering.ts';
import { shownTasks } from './rules/shown.ts';
import { type BoardTask, lookupOver, positionsOf, type TaskLabel, type TaskLookup } from './rules/task-record.ts';

export interface PipelineInput {
  tasks: BoardTask[];
  layout: TaskLayout;
  display: TaskDisplay;
  filters: TaskFilter[];
  search: string;
  ctx: TaskContext;
  now: number;
  labels: TaskLabel[];
  members: Person[];
}

export interface Pipeline {
  shown: BoardTask[];
  columns: BoardColumn[];
  groups: TaskGroup[];
  byNumber: TaskLookup;
}

export function useTaskPipeline({ tasks, layout, display, filters, search, ctx, now, labels, members }: PipelineInput): Pipeline {
  // One changed task keeps every position, so the index of positions is shared with the last list.
  const lookup = useRef<{ tasks: BoardTask[]; index: Map<number, number> } | null>(null);
  const byNumber = useMemo(() => {
    const before = lookup.current;
    const index = before && oneChanged(before.tasks, tasks) ? before.index : positionsOf(tasks);
    lookup.current = { tasks, index };
    return lookupOver(tasks, index);
  }, [tasks]);
  const last = useRef<{ tasks: BoardTask[]; shown: BoardTask[]; display: TaskDisplay; filters: TaskFilter[]; search: string; ctx: TaskContext; now: number } | null>(null);
  const shown = useMemo(() => {
    const before = last.current;
    let next: BoardTask[] | null = null;
    // One task event changes one task: it is moved in the order rather than everything sorted again.
    if (before && before.display === display && before.filters === filters && before.search === search && before.ctx === ctx && before.now === now) {
      const change = oneChanged(before.tasks, tasks);
      if (change) {
        const still = shownTasks({ tasks: [change.now], display, filters, search, ctx, now }).length === 1;
        next = reorderOne(before.shown, change, still, display);
      }
    }
    next ??= orderTasks(shownTasks({ tasks, display, filters, search, ctx, now }), display);
    last.current = { tasks, shown: next, display, filters, search, ctx, now };
    return next;
  }, [tasks, display, filters, search, ctx, now]);
  const held = useRef<BoardColumn[] | null>(null);
  const columns = useMemo(() => {
    if (layout !== 'board') return [];
    // Columns whose cards did not change keep their object, so they are not drawn again.
    const next = keepColumns(held.current, boardColumns(shown, display));
    held.current = next;
    return next;
  }, [layout, shown, display]);
  const groups = useMemo(() => (layout === 'list' ? groupTasks({ tasks: shown, display, ctx, labels, members }) : []), [layout, shown, display, ctx, labels, members]);
  return { shown, columns, groups, byNumber };
}
