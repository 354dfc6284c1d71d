// Threads as Discuss reads them: the list with its unread entries, and one thread in full.
import { parseMessage, parseMessages, parsePeople, parsePerson, type Message, type Person } from '../../messages/index.ts';

export interface ThreadTask {
  number: number;
  key: string;
  title: string;
}

export interface Answerer {
  name: string;
  kind: 'bot' | 'agent';
}

export interface Thread {
  id: string;
  title: string;
  created_at: string;
  created_by: Person | null;
  first_message: Message | null;
  message_count: number;
  participants: Person[];
  answered_by: Answerer[];
  last_message_at: string | null;
  last_activity: string | null;
  task: ThreadTask | null;
  resolved_at: string | null;
  decisions: number;
  started_with_task: boolean;
}

export interface Unread {
  thread_id: string;
  count: number;
  first: boolean;
}

export interface ThreadList {
  threads: Thread[];
  unread: Unread[];
  last_seq: number;
}

export interface Decision {
  id: string;
  text: string;
  made_by: Person | null;
  created_at: string;
}

export interface TaskEvent {
  seq: number;
  kind: string;
  created_at: string;
  actor: Person | null;
  payload: Record<string, unknown>;
}

export interface ThreadDetail {
  thread: Thread;
  /** The task record when the thread belongs to one (loose: the task page's parser reads it). */
  task: Record<string, unknown> | null;
  messages: Message[];
  task_history: TaskEvent[];
  decisions: Decision[];
  answering: string[];
  last_seq: number;
}

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const rows = (v: unknown): Row[] => (Array.isArray(v) ? v.filter(isRow) : []);

function parseTask(v: unknown): ThreadTask | null {
  if (!isRow(v) || typeof v.number !== 'number') return null;
  return { number: v.number, key: str(v.key), title: str(v.title) };
}

function parseAnswerer(r: Row): Answerer | null {
  if (isRow(r.bot)) return { kind: 'bot', name: str(r.bot.display_name) || str(r.bot.name) };
  if (typeof r.bot === 'string') return { kind: 'bot', name: str(r.name) || r.bot };
  if (r.agent !== undefined) return { kind: 'agent', name: str(r.name) || str(r.agent_name) || str(r.agent) };
  return str(r.name) ? { kind: 'bot', name: str(r.name) } : null;
}

export function parseThread(v: unknown): Thread | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  const last = isRow(v.last_message) ? v.last_message : null;
  return {
    id: v.id,
    title: str(v.title),
    created_at: str(v.created_at),
    created_by: parsePerson(v.created_by),
    first_message: parseMessage(v.first_message),
    message_count: num(v.message_count),
    participants: parsePeople(v.participants),
    answered_by: rows(v.answered_by).map(parseAnswerer).filter((a): a is Answerer => a !== null && a.name !== ''),
    last_message_at: last ? str(last.created_at) || null : null,
    last_activity: str(v.last_activity) || null,
    task: parseTask(v.task),
    resolved_at: str(v.resolved_at) || null,
    decisions: num(v.decisions),
    started_with_task: v.started_with_task === true,
  };
}

export function parseThreadList(v: unknown): ThreadList {
  const r = isRow(v) ? v : {};
  return {
    threads: rows(r.threads).map(parseThread).filter((t): t is Thread => t !== null),
    unread: rows(r.unread).flatMap((u) => (typeof u.thread_id === 'string' ? [{ thread_id: u.thread_id, count: num(u.count), first: u.first === true }] : [])),
    last_seq: num(r.last_seq),
  };
}

export function parseThreadDetail(v: unknown): ThreadDetail | null {
  if (!isRow(v)) return null;
  const thread = parseThread(v.thread);
  if (!thread) return null;
  return {
    thread,
    task: isRow(v.task) ? v.task : null,
    messages: parseMessages(v.messages),
    task_history: rows(v.task_history).map((e) => ({
      seq: num(e.seq),
      kind: str(e.kind),
      created_at: str(e.created_at),
      actor: parsePerson(e.actor),
      payload: isRow(e.payload) ? e.payload : {},
    })),
    decisions: rows(v.decisions).map((d) => ({ id: str(d.id), text: str(d.text), made_by: parsePerson(d.made_by), created_at: str(d.created_at) })),
    answering: rows(v.answering).map((a) => str(a.name)).filter(Boolean),
    last_seq: num(v.last_seq),
  };
}
