// Threads as Discuss reads them: the list with its unread entries, and one thread in full.
import { parseMessage, parsePeople, parsePerson, type Message, type Person } from '../../messages/index.ts';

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

const same = (a: unknown, b: unknown) => a === b || ((a === null || a === undefined) && (b === null || b === undefined));

/** Whether a message read again says what the one already held says (so the held one is kept). */
export function unchanged(held: Message, r: Row): boolean {
  if (held.id !== r.id || held.seq !== r.seq || held.body !== r.body || !same(held.edited_at, r.edited_at) || held.created_at !== r.created_at) return false;
  if (!same(held.author?.id, isRow(r.author) ? r.author.id : null) || !same(held.agent, r.agent || null)) return false;
  if (!same(held.bot?.display_name, isRow(r.bot) ? str(r.bot.display_name) || str(r.bot.name) : null)) return false;
  const reactions = Array.isArray(r.reactions) ? r.reactions : [];
  if (reactions.length !== held.reactions.length) return false;
  for (let i = 0; i < reactions.length; i++) {
    const a = held.reactions[i]!;
    const b = reactions[i] as Row;
    const people = Array.isArray(b?.people) ? b.people : [];
    if (!isRow(b) || a.emoji !== b.emoji || a.people.length !== people.length) return false;
    for (let j = 0; j < people.length; j++) if (a.people[j]?.id !== (people[j] as Row | undefined)?.id) return false;
  }
  const q = isRow(r.reply_to) ? r.reply_to : null;
  if (!same(held.reply_to?.body, q ? q.body : null) || !same(held.reply_to?.id, q ? q.id : null)) return false;
  const mentions = Array.isArray(r.mentions) ? r.mentions : [];
  return mentions.length === held.mentions.length;
}

/** The messages of an answer; those that did not change keep the objects held, so their rows are not drawn again. */
export function readMessages(v: unknown, held: readonly Message[] = []): Message[] {
  if (!Array.isArray(v)) return [];
  const byId = new Map<string, Message>();
  for (const m of held) byId.set(m.id, m);
  const out: Message[] = [];
  for (const r of v) {
    if (!isRow(r)) continue;
    const old = typeof r.id === 'string' ? byId.get(r.id) : undefined;
    const m = old && unchanged(old, r) ? old : parseMessage(r);
    if (m) out.push(m);
  }
  return out;
}

export function parseThreadDetail(v: unknown, held: ThreadDetail | null = null): ThreadDetail | null {
  if (!isRow(v)) return null;
  const thread = parseThread(v.thread);
  if (!thread) return null;
  return {
    thread,
    task: isRow(v.task) ? v.task : null,
    messages: readMessages(v.messages, held && held.thread.id === thread.id ? held.messages : []),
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
