// Discuss threads, as far as tasks need them: each task's conversation is a thread, and replies to
// it are told to the project as thread.replied.
import { badRequest, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { newId } from './secrets.ts';
import type { Person } from './types.ts';

export const MESSAGE_MAX = 8000;

export interface MessageRecord {
  id: string;
  author_id: string | null;
  /** An agent's message: the agent's name and the person it works for. */
  agent: { name: string; for_id: string } | null;
  bot: { id: string; name: string } | null;
  body: string;
  reply_to: string | null;
  mentions: string[];
  created_at: string;
}

export interface ThreadRecord {
  id: string;
  project_id: string;
  title: string;
  /** The task whose conversation it carries. */
  task_number: number | null;
  created_by: string | null;
  created_at: string;
  messages: MessageRecord[];
}

export const threadsDomain = defineDomain({
  name: 'threads',
  empty: () => ({ threads: new Map<string, ThreadRecord>() }),
});

const threads = (core: StoreCore) => core.state(threadsDomain).threads;

export function threadById(core: StoreCore, projectId: string, threadId: string): ThreadRecord | undefined {
  const thread = threads(core).get(threadId);
  return thread && thread.project_id === projectId ? thread : undefined;
}

/** A thread with no messages yet, for a task's conversation; nobody is told, the task's own event says it. */
export function openTaskThread(core: StoreCore, projectId: string, title: string, taskNumber: number, by: string | null, at: string): ThreadRecord {
  const thread: ThreadRecord = {
    id: newId('th'),
    project_id: projectId,
    title,
    task_number: taskNumber,
    created_by: by,
    created_at: at,
    messages: [],
  };
  threads(core).set(thread.id, thread);
  return thread;
}

export function renameThread(core: StoreCore, threadId: string, title: string): void {
  const thread = threads(core).get(threadId);
  if (thread) thread.title = title;
}

export function messageView(core: StoreCore, m: MessageRecord) {
  return {
    id: m.id,
    author: m.author_id === null ? null : person(core, m.author_id),
    agent: m.agent ? { name: m.agent.name, for: person(core, m.agent.for_id) } : null,
    bot: m.bot,
    body: m.body,
    reply_to: m.reply_to,
    mentions: m.mentions.map((id) => person(core, id)),
    created_at: m.created_at,
  };
}

export interface NewReply {
  body: string;
  reply_to: string | null;
  mentions: string[];
}

/** Adds a message to the thread and tells the project; mentions are people who may open it (the caller checks). */
export function replyToThread(core: StoreCore, userId: string | null, thread: ThreadRecord, reply: NewReply, at?: string, agent?: MessageRecord['agent']) {
  const body = reply.body.trim();
  if (body === '') throw badRequest('Write something first.');
  if (body.length > MESSAGE_MAX) throw badRequest(`A message holds at most ${MESSAGE_MAX} characters.`);
  if (reply.reply_to !== null && !thread.messages.some((m) => m.id === reply.reply_to)) {
    throw notFound('The message you answer is not in this thread.');
  }
  const message: MessageRecord = {
    id: newId('m'),
    author_id: userId,
    agent: agent ?? null,
    bot: null,
    body,
    reply_to: reply.reply_to,
    mentions: [...new Set(reply.mentions)],
    created_at: at ?? core.now(),
  };
  thread.messages.push(message);
  const view = messageView(core, message);
  appendEvent(
    core,
    thread.project_id,
    'thread.replied',
    userId,
    { thread_id: thread.id, title: thread.title, task_number: thread.task_number, message: view },
    message.created_at,
  );
  return view;
}

export function threadView(core: StoreCore, thread: ThreadRecord) {
  const last = thread.messages.at(-1);
  return {
    id: thread.id,
    project_id: thread.project_id,
    title: thread.title,
    task_number: thread.task_number,
    created_by: thread.created_by === null ? null : (person(core, thread.created_by) as Person),
    created_at: thread.created_at,
    replies: thread.messages.length,
    last_at: last?.created_at ?? thread.created_at,
    messages: thread.messages.map((m) => messageView(core, m)),
  };
}
