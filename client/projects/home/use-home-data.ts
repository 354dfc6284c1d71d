// What a project's Home reads: its sessions, the work its chart counts, the workspace summary of the
// project and the project's people. Each is kept current on its own.
import { useEffect, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import type { ProjectPeople, ProjectSummary } from '../../core/api/types.ts';
import { anyOf, eventFilters, prefixFilter } from '../../core/loaders/filters.ts';
import { useProjectLoader } from '../../core/loaders/use-project-loader.ts';
import { onSignal } from '../../core/prefs/signals.ts';
import type { SessionListItem } from '../../agents/sessions/model/index.ts';
import { completedFromTasks, postedFromReports, workFromEvents, type WorkTimes } from './work.ts';
import { useProjectSummaries } from '../shared/use-project-summaries.ts';

export interface SessionsAnswer {
  sessions: SessionListItem[];
  last_seq: number;
}

/** The project's last 1000 events cover a month of an ordinary project's reports and completions. */
const EVENTS_READ = 1000;

async function loadWork(projectId: string): Promise<WorkTimes & { last_seq: number }> {
  try {
    const [tasks, reports] = await Promise.all([api.tasks(projectId), api.reports(projectId)]);
    const list = (answer: unknown, field: string) => {
      const value = answer && typeof answer === 'object' ? (answer as Record<string, unknown>)[field] : undefined;
      return (Array.isArray(value) ? value : []) as Record<string, unknown>[];
    };
    return { completedAt: completedFromTasks(tasks.tasks), reportsAt: postedFromReports(list(reports, 'reports')), last_seq: tasks.last_seq };
  } catch {
    // A server without the task and report lists still keeps the project's log.
    const page = await api.eventsBefore(projectId, undefined, EVENTS_READ);
    return { ...workFromEvents(page.events), last_seq: page.last_seq };
  }
}

const workFilter = anyOf(eventFilters.tasks, prefixFilter('report.'));

export function useHomeSessions(projectId: string) {
  return useProjectLoader<SessionsAnswer>(projectId, () => api.sessions(projectId) as unknown as Promise<SessionsAnswer>, eventFilters.sessions);
}

export function useHomeWork(projectId: string) {
  return useProjectLoader(projectId, () => loadWork(projectId), workFilter);
}

/** The project's summary, read again whenever `again` changes. Null until read, or when it was never read. */
export function useSummary(workspaceId: string, projectId: string, again: unknown): ProjectSummary | null {
  return useProjectSummaries(workspaceId, again, null).byProject?.get(projectId) ?? null;
}

export type PeopleRead = { state: 'reading' } | { state: 'failed' } | { state: 'read'; people: ProjectPeople };

/** The project's people, read again on "dovrel:people-changed". */
export function useProjectPeople(projectId: string, again?: unknown): PeopleRead {
  const [read, setRead] = useState<{ id: string; value: PeopleRead }>({ id: projectId, value: { state: 'reading' } });
  const [tick, setTick] = useState(0);
  useEffect(() => onSignal('people-changed', () => setTick((t) => t + 1)), []);
  useEffect(() => {
    let live = true;
    api.projectPeople(projectId).then(
      (people) => {
        if (live) setRead({ id: projectId, value: { state: 'read', people } });
      },
      () => {
        if (live) setRead({ id: projectId, value: { state: 'failed' } });
      },
    );
    return () => {
      live = false;
    };
  }, [projectId, tick, again]);
  return read.id === projectId ? read.value : { state: 'reading' };
}
