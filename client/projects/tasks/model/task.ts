// Typed tasks, labels and task details, read from the server's loose answers. Anything missing or of the
// wrong type falls back to an empty value, so a view never meets undefined.
import type { Person } from '../../../core/api/types.ts';

export type TaskState = 'waiting' | 'ready' | 'claimed' | 'blocked' | 'completed' | 'failed' | 'cancelled';
export type TaskKind = 'task' | 'bug';

export const TASK_STATES: readonly TaskState[] = ['waiting', 'ready', 'claimed', 'blocked', 'completed', 'failed', 'cancelled'];

export interface Label {
  id: string;
  name: string;
  color: string;
  /** How many tasks carry it, when the answer says. */
  tasks?: number;
}

export interface Task {
  id: string;
  number: number;
  key: string;
  title: string;
  description: string;
  kind: TaskKind;
  state: TaskState;
  holder: Person | null;
  assignee: Person | null;
  blocked_on: Person | null;
  block_reason: string | null;
  lease_expires_at: string | null;
  needs: number[];
  labels: Label[];
  due_on: string | null;
  outcome: string | null;
  thread_id: string;
  comments: number;
  created_by: Person | null;
  created_at: string;
  updated_at: string;
  /** The thread it was made from, when it was. */
  from_thread: string | null;
}

export interface TaskMessage {
  id: string;
  author: Person | null;
  /** The agent that wrote it, for agent messages. */
  agent: string | null;
  /** A bot's name, for bot messages. */
  bot: string | null;
  body: string;
  created_at: string;
}

export interface TaskHistoryEvent {
  seq: number;
  kind: string;
  actor: Person | null;
  payload: Record<string, unknown>;
  created_at: string;
}

export interface TaskFile {
  id: string;
  name: string;
  size: number;
  content_type: string;
}

export interface TaskDetail {
  task: Task;
  messages: TaskMessage[];
  history: TaskHistoryEvent[];
  files: TaskFile[];
  last_seq: number;
}

type Loose = Record<string, unknown>;

const isObject = (value: unknown): value is Loose => typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

function agentName(value: unknown): string | null {
  if (typeof value === 'string') return value || null;
  if (isObject(value)) return text(value.name) || text(value.display_name) || null;
  return null;
}

/** A person, or null when the value names nobody. */
export function parsePerson(value: unknown): Person | null {
  if (!isObject(value) || typeof value.id !== 'string') return null;
  return { ...value, id: value.id, display_name: text(value.display_name) || text(value.name) || text(value.email) };
}

export function parseState(value: unknown): TaskState {
  return TASK_STATES.includes(value as TaskState) ? (value as TaskState) : 'ready';
}

export function parseLabel(value: unknown): Label | null {
  if (!isObject(value) || typeof value.id !== 'string') return null;
  const label: Label = { id: value.id, name: text(value.name), color: text(value.color) || '#A9AEBC' };
  const used = value.tasks ?? value.task_count;
  if (typeof used === 'number') label.tasks = used;
  return label;
}

export function parseLabels(value: unknown): Label[] {
  const list = isObject(value) ? value.labels : value;
  return Array.isArray(list) ? list.map(parseLabel).filter((l): l is Label => l !== null) : [];
}

function parseNeeds(value: unknown): number[] {
  if (!Array.isArray(value)) return [];
  const numbers = value.filter((n): n is number => typeof n === 'number' && Number.isInteger(n) && n > 0);
  return [...new Set(numbers)].sort((a, b) => a - b);
}

/** A task record, or null when the value is not one (no id or number). */
export function parseTask(value: unknown): Task | null {
  if (!isObject(value)) return null;
  const number = value.number;
  if (typeof number !== 'number' || !Number.isInteger(number)) return null;
  return {
    id: text(value.id) || String(number),
    number,
    key: text(value.key),
    title: text(value.title),
    description: text(value.description),
    kind: value.kind === 'bug' ? 'bug' : 'task',
    state: parseState(value.state),
    holder: parsePerson(value.holder),
    assignee: parsePerson(value.assignee),
    blocked_on: parsePerson(value.blocked_on),
    block_reason: textOrNull(value.block_reason),
    lease_expires_at: textOrNull(value.lease_expires_at),
    needs: parseNeeds(value.needs),
    labels: parseLabels(value.labels),
    due_on: textOrNull(value.due_on),
    outcome: textOrNull(value.outcome),
    thread_id: text(value.thread_id),
    comments: count(value.comments),
    created_by: parsePerson(value.created_by),
    created_at: text(value.created_at),
    updated_at: text(value.updated_at),
    from_thread: textOrNull(value.from_thread),
  };
}

/** The tasks of a `tasks` answer (or a bare list), by number. */
export function parseTasks(value: unknown): Task[] {
  const list = isObject(value) ? value.tasks : value;
  if (!Array.isArray(list)) return [];
  return list.map(parseTask).filter((t): t is Task => t !== null).sort((a, b) => a.number - b.number);
}

export function parseMessage(value: unknown): TaskMessage | null {
  if (!isObject(value)) return null;
  return {
    id: text(value.id),
    author: parsePerson(value.author),
    agent: agentName(value.agent),
    bot: agentName(value.bot),
    body: text(value.body),
    created_at: text(value.created_at),
  };
}

export function parseHistoryEvent(value: unknown): TaskHistoryEvent | null {
  if (!isObject(value) || typeof value.kind !== 'string') return null;
  return {
    seq: count(value.seq),
    kind: value.kind,
    actor: parsePerson(value.actor),
    payload: isObject(value.payload) ? value.payload : {},
    created_at: text(value.created_at),
  };
}

export function parseTaskFile(value: unknown): TaskFile | null {
  if (!isObject(value) || typeof value.id !== 'string') return null;
  return { id: value.id, name: text(value.name) || 'file', size: count(value.size), content_type: text(value.content_type) };
}

function listOf<T>(value: unknown, parse: (item: unknown) => T | null): T[] {
  return Array.isArray(value) ? value.map(parse).filter((item): item is T => item !== null) : [];
}

/** A `task` answer, or null when it carries no task. */
export function parseTaskDetail(value: unknown): TaskDetail | null {
  if (!isObject(value)) return null;
  const task = parseTask(value.task);
  if (!task) return null;
  return {
    task,
    messages: listOf(value.messages, parseMessage),
    history: listOf(value.history, parseHistoryEvent).sort((a, b) => a.seq - b.seq),
    files: listOf(value.files, parseTaskFile),
    last_seq: count(value.last_seq),
  };
}
