// The Tasks page's data: tasks, session facts, reports, labels and saved views, each kept current.
import { useEffect, useMemo, useRef } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { onSignal } from '../../../core/prefs/preferences.ts';
import { agentName } from '../../../agents/sessions/model/index.ts';
import { reconcileTasks } from './rules/reconcile.ts';
import { sessionFacts, type TaskFacts } from './rules/session-facts.ts';
import { type BoardTask, parseBoardTasks, type TaskLabel } from './rules/task-record.ts';
import { parseSavedViews, type SavedView } from './rules/view-tabs.ts';

export interface TasksData {
  tasks: BoardTask[] | null;
  error: string | null;
  facts: Map<number, TaskFacts>;
  labels: TaskLabel[];
  views: SavedView[];
  viewsLoaded: boolean;
  reloadViews(): Promise<void>;
}

const listOf = (answer: unknown, field: string): unknown[] => {
  const v = answer && typeof answer === 'object' ? (answer as Record<string, unknown>)[field] : null;
  return Array.isArray(v) ? v : [];
};

export function useTasksData(projectId: string): TasksData {
  const tasks = useProjectLoader<unknown>(projectId, () => api.tasks(projectId), eventFilters.tasks);
  const sessions = useProjectLoader<unknown>(projectId, () => api.sessions(projectId), eventFilters.sessions);
  const reports = useProjectLoader<unknown>(projectId, () => api.reports(projectId), eventFilters.record);
  const labels = useProjectLoader<unknown>(projectId, () => api.labels(projectId), eventFilters.labels);
  const views = useProjectLoader<unknown>(projectId, () => api.taskViews(projectId), eventFilters.taskViews);
  const { reload: reloadViews } = views;
  useEffect(() => onSignal('task-views-changed', () => void reloadViews()), [reloadViews]);

  const held = useRef<BoardTask[] | null>(null);
  const parsed = useMemo(() => {
    if (tasks.data === undefined) return null;
    const next = reconcileTasks(held.current, parseBoardTasks(tasks.data));
    held.current = next;
    return next;
  }, [tasks.data]);
  const facts = useMemo(() => sessionFacts(listOf(sessions.data, 'sessions'), listOf(reports.data, 'reports'), agentName), [sessions.data, reports.data]);
  const labelList = useMemo(
    () =>
      listOf(labels.data, 'labels').flatMap((l) => {
        const r = l as Record<string, unknown>;
        return typeof r.id === 'string' ? [{ id: r.id, name: String(r.name ?? ''), color: String(r.color ?? '#A9AEBC') }] : [];
      }),
    [labels.data],
  );
  const viewList = useMemo(() => parseSavedViews(views.data), [views.data]);
  return {
    tasks: parsed,
    error: tasks.error,
    facts,
    labels: labelList,
    views: viewList,
    viewsLoaded: views.data !== undefined || views.error !== null,
    reloadViews,
  };
}
