// The task records of every project, kept apart from the task rules so that the lower domains
// (projects, sessions, summaries) can read tasks without reaching the rules that read them.
import { defineDomain, type StoreCore } from './core.ts';

export type TaskState = 'waiting' | 'ready' | 'claimed' | 'blocked' | 'completed' | 'failed' | 'cancelled';
export type TaskKind = 'task' | 'bug';

export const FINISHED: ReadonlySet<TaskState> = new Set(['completed', 'failed', 'cancelled']);
export const isFinished = (state: TaskState): boolean => FINISHED.has(state);

export interface TaskRecord {
  id: string;
  project_id: string;
  number: number;
  title: string;
  description: string;
  kind: TaskKind;
  state: TaskState;
  holder_id: string | null;
  assignee_id: string | null;
  blocked_on_id: string | null;
  block_reason: string | null;
  lease_expires_at: string | null;
  /** Numbers of the tasks it needs, ascending. */
  needs: number[];
  label_ids: string[];
  due_on: string | null;
  outcome: string | null;
  thread_id: string;
  /** The Discuss thread it was made from, when it was. */
  from_thread: string | null;
  file_ids: string[];
  created_by_id: string | null;
  created_at: string;
  updated_at: string;
}

export const tasksDomain = defineDomain({
  name: 'tasks',
  /** By project id, in number order. */
  empty: () => ({ byProject: new Map<string, TaskRecord[]>() }),
});

const byProject = (core: StoreCore) => core.state(tasksDomain).byProject;

export function projectTasks(core: StoreCore, projectId: string): readonly TaskRecord[] {
  return byProject(core).get(projectId) ?? [];
}

export function taskByNumber(core: StoreCore, projectId: string, number: number): TaskRecord | undefined {
  const list = byProject(core).get(projectId);
  if (!list) return undefined;
  // Numbers are dense from 1 unless a seed skipped some; look at the likely place first.
  const guess = list[number - 1];
  return guess?.number === number ? guess : list.find((t) => t.number === number);
}

/** The number the next task of the project gets. */
export function nextTaskNumber(core: StoreCore, projectId: string): number {
  const list = byProject(core).get(projectId);
  return list && list.length ? list[list.length - 1].number + 1 : 1;
}

export function insertTask(core: StoreCore, task: TaskRecord): void {
  const list = byProject(core).get(task.project_id) ?? [];
  list.push(task);
  list.sort((a, b) => a.number - b.number);
  byProject(core).set(task.project_id, list);
}

/** Projects that have tasks. */
export function projectsWithTasks(core: StoreCore): string[] {
  return [...byProject(core).keys()];
}
