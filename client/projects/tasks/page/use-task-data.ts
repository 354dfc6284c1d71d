// What the task page reads, each kept current by the project's events: the task itself (again on
// task, reply and message events), the project's tasks, labels, sessions and references.
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters, prefixFilter } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { itemTask, type SessionListItem } from '../../../agents/sessions/model/types.ts';
import { parseLabels, parseTaskDetail, parseTasks, type Label, type Task, type TaskDetail } from '../model/task.ts';

/** A task's pull requests are watched for days at most: the last 500 project events hold them. */
const WATCH_EVENTS_READ = 500;

async function loadDetail(projectId: string, number: number): Promise<TaskDetail & { last_seq: number }> {
  const answer = await api.task(projectId, number);
  const detail = parseTaskDetail(answer);
  if (!detail) throw new Error('That task does not exist, or you cannot open it');
  return detail;
}

export function useTaskDetail(projectId: string, number: number) {
  return useProjectLoader(projectId, () => loadDetail(projectId, number), eventFilters.taskPage, number);
}

export function useProjectTasks(projectId: string) {
  return useProjectLoader<{ tasks: Task[]; last_seq: number }>(
    projectId,
    async () => {
      const answer = await api.tasks(projectId);
      return { tasks: parseTasks(answer), last_seq: answer.last_seq };
    },
    eventFilters.tasks,
  );
}

export function useLabels(projectId: string) {
  return useProjectLoader<{ labels: Label[]; last_seq: number }>(
    projectId,
    async () => {
      const answer = await api.labels(projectId);
      return { labels: parseLabels(answer), last_seq: answer.last_seq };
    },
    eventFilters.labels,
  );
}

export function useTaskSessions(projectId: string, number: number) {
  return useProjectLoader<{ sessions: SessionListItem[]; last_seq: number }>(
    projectId,
    async () => {
      const answer = (await api.sessions(projectId)) as unknown as { sessions?: unknown; last_seq?: number };
      const all = (Array.isArray(answer.sessions) ? answer.sessions : []) as SessionListItem[];
      return { sessions: all.filter((item) => itemTask(item)?.number === number), last_seq: answer.last_seq ?? 0 };
    },
    prefixFilter('session.', 'pull.'),
    number,
  );
}

export interface FiledReference {
  id: string;
  url: string;
  title: string;
  site: string;
  note: string;
  sent_by: { id: string; display_name: string } | null;
}

export function useTaskReferences(projectId: string, number: number) {
  return useProjectLoader<{ references: FiledReference[]; last_seq: number }>(
    projectId,
    async () => {
      const answer = (await api.references(projectId)) as { references?: unknown; last_seq?: number };
      const list = Array.isArray(answer.references) ? (answer.references as Record<string, unknown>[]) : [];
      const filed = list.filter((r) => (r.task as { number?: unknown } | null)?.number === number);
      return {
        references: filed.map((r) => ({
          id: String(r.id ?? ''),
          url: typeof r.url === 'string' ? r.url : '',
          title: typeof r.title === 'string' && r.title ? r.title : typeof r.url === 'string' ? r.url : '',
          site: typeof r.site === 'string' ? r.site : '',
          note: typeof r.note === 'string' ? r.note : '',
          sent_by: (r.sent_by as FiledReference['sent_by']) ?? null,
        })),
        last_seq: typeof answer.last_seq === 'number' ? answer.last_seq : 0,
      };
    },
    eventFilters.references,
    number,
  );
}

export interface WatchEvent {
  seq: number;
  created_at: string;
  payload: Record<string, unknown>;
}

/** The pull-request watch events of the task's sessions, from the project's recent log. */
export function useTaskWatch(projectId: string, number: number) {
  return useProjectLoader<{ events: WatchEvent[]; last_seq: number }>(
    projectId,
    async () => {
      const page = await api.eventsBefore(projectId, undefined, WATCH_EVENTS_READ);
      const events = page.events
        .filter((e) => e.kind === 'pull.watch' && (e.payload.task as { number?: unknown } | null | undefined)?.number === number)
        .map((e) => ({ seq: e.seq, created_at: e.created_at, payload: e.payload }));
      return { events, last_seq: page.last_seq };
    },
    prefixFilter('pull.'),
    number,
  );
}
