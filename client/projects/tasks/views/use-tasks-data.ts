// The Tasks page's data: tasks, session facts, reports, labels and saved views, each kept current.
import { useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { followProject } from '../../../core/streams/follow.ts';
import { onSignal } from '../../../core/prefs/preferences.ts';
import { agentName } from '../../../agents/sessions/model/index.ts';
import { reconcileTasks } from './rules/reconcile.ts';
import { sessionFacts, type TaskFacts } from './rules/session-facts.ts';
import { applyTaskRecord } from './rules/incremental.ts';
import { type BoardTask, parseBoardTask, parseBoardTasks, type TaskLabel } from './rules/task-record.ts';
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

function lastSeq(answer: unknown): number {
  const seq = answer && typeof answer === 'object' ? (answer as { last_seq?: unknown }).last_seq : undefined;
  return typeof seq === 'number' && Number.isFinite(seq) ? seq : 0;
}

export function useTasksData(projectId: string): TasksData {
  const tasks = useProjectLoader<unknown>(projectId, () => api.tasks(projectId), eventFilters.tasks);
  const sessions = useProjectLoader<unknown>(projectId, () => api.sessions(projectId), eventFilters.sessions);
  const reports = useProjectLoader<unknown>(projectId, () => api.reports(projectId), eventFilters.record);
  const labels = useProjectLoader<unknown>(projectId, () => api.labels(projectId), eventFilters.labels);
  const views = useProjectLoader<unknown>(projectId, () => api.taskViews(projectId), eventFilters.taskViews);
  const { reload: reloadViews } = views;
  useEffect(() => onSignal('task-views-changed', () => void reloadViews()), [reloadViews]);

  // The list as last read, with the task events since applied to it at once; the loader reads it
  // again shortly after, and records that did not change keep their object.
  const held = useRef<BoardTask[] | null>(null);
  const [list, setList] = useState<{ data: unknown; tasks: BoardTask[] } | null>(null);
  const read = useMemo(() => {
    if (tasks.data === undefined) return null;
    const next = reconcileTasks(held.current, parseBoardTasks(tasks.data));
    held.current = next;
    return next;
  }, [tasks.data]);
  const readSeq = lastSeq(tasks.data);
  useEffect(() => {
    if (read === null) return;
    setList({ data: tasks.data, tasks: read });
    return followProject(projectId, readSeq, {
      onEvent: (event) => {
        if (!event.kind.startsWith('task.') || event.seq <= readSeq) return;
        const record = parseBoardTask((event.payload as Record<string, unknown> | undefined)?.task);
        if (!record || !held.current) return;
        held.current = applyTaskRecord(held.current, record);
        const tasksNow = held.current;
        setList((l) => (l ? { data: l.data, tasks: tasksNow } : l));
      },
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [read, projectId]);
  const parsed = list && list.data === tasks.data ? list.tasks : read;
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
