// The task record as the board and list read it, parsed leniently from the server's loose answer.
import type { Person } from '../../../../core/api/types.ts';

export const TASK_STATES = ['waiting', 'ready', 'claimed', 'blocked', 'completed', 'failed', 'cancelled'] as const;
export type TaskState = (typeof TASK_STATES)[number];

export interface TaskLabel {
  id: string;
  name: string;
  color: string;
}

export interface BoardTask {
  id: string;
  number: number;
  key: string;
  title: string;
  kind: string;
  state: TaskState;
  holder: Person | null;
  assignee: Person | null;
  blocked_on: Person | null;
  block_reason: string | null;
  lease_expires_at: string | null;
  needs: number[];
  labels: TaskLabel[];
  due_on: string | null;
  comments: number;
  created_by: Person | null;
  created_at: string;
  updated_at: string;
}

export const isFinished = (state: TaskState): boolean => state === 'completed' || state === 'failed' || state === 'cancelled';

const text = (v: unknown, fallback = ''): string => (typeof v === 'string' ? v : fallback);
const textOrNull = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);

function person(v: unknown): Person | null {
  if (!v || typeof v !== 'object') return null;
  const p = v as Record<string, unknown>;
  if (typeof p.id !== 'string') return null;
  return { ...p, id: p.id, display_name: text(p.display_name, text(p.email, 'Someone')) };
}

function label(v: unknown): TaskLabel | null {
  if (!v || typeof v !== 'object') return null;
  const l = v as Record<string, unknown>;
  if (typeof l.id !== 'string') return null;
  return { id: l.id, name: text(l.name), color: text(l.color, '#A9AEBC') };
}

/** One record of a `tasks` answer, or null when it has no usable number. */
export function parseBoardTask(raw: unknown): BoardTask | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  const number = typeof r.number === 'number' && Number.isInteger(r.number) && r.number > 0 ? r.number : null;
  if (number === null) return null;
  const state = (TASK_STATES as readonly string[]).includes(text(r.state)) ? (r.state as TaskState) : 'ready';
  const needs = Array.isArray(r.needs) ? r.needs.filter((n): n is number => typeof n === 'number' && Number.isInteger(n)).sort((a, b) => a - b) : [];
  const labels = Array.isArray(r.labels) ? r.labels.map(label).filter((l): l is TaskLabel => l !== null) : [];
  const created = text(r.created_at);
  return {
    id: text(r.id, String(number)),
    number,
    key: text(r.key, String(number)),
    title: text(r.title),
    kind: text(r.kind, 'task'),
    state,
    holder: person(r.holder),
    assignee: person(r.assignee),
    blocked_on: person(r.blocked_on),
    block_reason: textOrNull(r.block_reason),
    lease_expires_at: textOrNull(r.lease_expires_at),
    needs,
    labels,
    due_on: typeof r.due_on === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(r.due_on) ? r.due_on : null,
    comments: typeof r.comments === 'number' && r.comments > 0 ? Math.trunc(r.comments) : 0,
    created_by: person(r.created_by),
    created_at: created,
    updated_at: text(r.updated_at, created),
  };
}

export function parseBoardTasks(raw: unknown): BoardTask[] {
  const list = raw && typeof raw === 'object' ? (raw as { tasks?: unknown }).tasks : null;
  if (!Array.isArray(list)) return [];
  return list.map(parseBoardTask).filter((t): t is BoardTask => t !== null);
}

/** Who a task is with: the holder once held or finished, nobody when cancelled, else its assignee. */
export function taskPerson(task: Pick<BoardTask, 'state' | 'holder' | 'assignee'>): Person | null {
  switch (task.state) {
    case 'claimed':
    case 'blocked':
    case 'completed':
    case 'failed':
      return task.holder;
    case 'cancelled':
      return null;
    default:
      return task.assignee;
  }
}

/** Finds a task by number; a Map serves, and so does a light view over a list. */
export interface TaskLookup {
  get(number: number): Pick<BoardTask, 'key' | 'state'> | undefined;
}

/** A lookup over the list through an index of positions, shared while the positions stay the same. */
export function lookupOver(tasks: readonly BoardTask[], index: ReadonlyMap<number, number>): TaskLookup {
  return { get: (n) => {
    const at = index.get(n);
    return at === undefined ? undefined : tasks[at];
  } };
}

export function positionsOf(tasks: readonly BoardTask[]): Map<number, number> {
  const index = new Map<number, number>();
  tasks.forEach((t, i) => index.set(t.number, i));
  return index;
}
