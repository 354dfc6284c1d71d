// Discuss rules: starting threads, replies, edits, deletions, reactions, resolving, read marks and who
// is answering. Every change the project sees is told as a thread.* or message.* event whose payload
// names the thread (id, title, task) and carries the message after the change.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { appendEvent, lastSeq } from './event-log.ts';
import { doneByReply, dropMentionsOf, noteMentions, parseMentions } from './mentions.ts';
import { projectById, projectPeople } from './projects.ts';
import { newId } from './secrets.ts';
import { messageView } from './thread-views.ts';
import {
  MESSAGE_MAX,
  discussThreads,
  messageIn,
  threadById,
  threadsState,
  type AgentAsk,
  type Answering,
  type MessageRecord,
  type ThreadRecord,
} from './threads-state.ts';
import type { Project } from './types.ts';

export { MESSAGE_MAX, threadById, messageView, type MessageRecord, type ThreadRecord };

export const THREAD_TITLE_MAX = 200;
export const EMOJI_MAX = 32;

const threads = (core: StoreCore) => threadsState(core).threads;

// Task conversations.

/** A thread with no messages yet, for a task's conversation; nobody is told, the task's own event says it. */
export function openTaskThread(core: StoreCore, projectId: string, title: string, taskNumber: number, by: string | null, at: string): ThreadRecord {
  const thread = newThread(projectId, title, by, at);
  thread.task_number = taskNumber;
  thread.started_with_task = true;
  threads(core).set(thread.id, thread);
  return thread;
}

/** A task's title names its own conversation; a Discuss thread keeps the title people gave it. */
export function renameThread(core: StoreCore, threadId: string, title: string): void {
  const thread = threads(core).get(threadId);
  if (thread?.started_with_task) thread.title = title;
}

/** A Discuss thread made into a task points at it from now on. */
export function linkThreadToTask(core: StoreCore, thread: ThreadRecord, taskNumber: number): void {
  if (thread.task_number !== null) throw conflict('This thread is a task already.', 'has_task');
  thread.task_number = taskNumber;
}

function newThread(projectId: string, title: string, by: string | null, at: string): ThreadRecord {
  return {
    id: newId('th'),
    project_id: projectId,
    title,
    task_number: null,
    started_with_task: false,
    created_by: by,
    created_at: at,
    resolved_at: null,
    resolved_by: null,
    first_id: null,
    messages: [],
    answering: [],
  };
}

// Telling the project.

function about(core: StoreCore, thread: ThreadRecord) {
  const project = projectById(core, thread.project_id);
  return {
    thread_id: thread.id,
    title: thread.title,
    task_number: thread.task_number,
    task_key: project && thread.task_number !== null ? `${project.key}-${thread.task_number}` : null,
  };
}

function tell(core: StoreCore, thread: ThreadRecord, kind: string, actorId: string | null, extra: Record<string, unknown>, at?: string) {
  return appendEvent(core, thread.project_id, kind, actorId, { ...about(core, thread), ...extra }, at);
}

// Writing.

export interface Ask {
  mentions: string[];
  bots?: string[];
  agents?: AgentAsk[];
}

export interface NewReply extends Ask {
  body: string;
  reply_to: string | null;
}

/** Who wrote it besides (or instead of) a person: an agent for its owner, or a bot. */
export interface Writer {
  agent?: { id: string; name: string };
  bot?: { id: string; display_name: string };
}

function cleanBody(raw: string): string {
  const body = raw.trim();
  if (body === '') throw badRequest('Write something first.');
  if (body.length > MESSAGE_MAX) throw badRequest(`A message holds at most ${MESSAGE_MAX} characters.`);
  return body;
}

/**
 * Who a message mentions: the people named in the ask and the people the body names with "@", as long
 * as they may open the project; never the writer.
 */
function mentionsFor(core: StoreCore, project: Project, writerId: string | null, body: string, asked: readonly string[]): string[] {
  const allowed = projectPeople(core, project);
  const named = parseMentions(body, allowed.map((id) => person(core, id)));
  return [...new Set([...asked.filter((id) => allowed.includes(id)), ...named])].filter((id) => id !== writerId);
}

function projectOf(core: StoreCore, thread: ThreadRecord): Project {
  const project = projectById(core, thread.project_id);
  if (!project) throw notFound('That project does not exist.');
  return project;
}

function writeMessage(
  core: StoreCore,
  userId: string | null,
  thread: ThreadRecord,
  input: NewReply,
  kind: 'thread.started' | 'thread.replied',
  at: string,
  writer: Writer = {},
): MessageRecord {
  const body = cleanBody(input.body);
  if (input.reply_to !== null && !messageIn(thread, input.reply_to)) throw notFound('The message you answer is not in this thread.');
  const message: MessageRecord = {
    id: newId('m'),
    thread_id: thread.id,
    // Told at once below, so its seq is the next one of the project.
    seq: lastSeq(core, thread.project_id) + 1,
    author_id: userId,
    agent: writer.agent?.id ?? null,
    agent_name: writer.agent?.name ?? null,
    bot: writer.bot ?? null,
    body,
    reply_to: input.reply_to,
    mentions: mentionsFor(core, projectOf(core, thread), userId, body, input.mentions),
    bots: [...new Set(input.bots ?? [])],
    agents: input.agents ?? [],
    reactions: [],
    edited_at: null,
    created_at: at,
  };
  thread.messages.push(message);
  thread.first_id ??= message.id;
  // A person's own reply answers what mentioned them here; their agent's does not.
  if (userId !== null && !writer.agent) doneByReply(core, userId, thread, at);
  noteMentions(core, thread, message);
  const event = tell(core, thread, kind, userId, { message: messageView(core, message, thread) }, at);
  message.seq = event.seq;
  return message;
}

export interface NewThread extends Ask {
  title: string;
  body: string;
}

export function startThread(core: StoreCore, userId: string, project: Project, input: NewThread, at?: string, writer?: Writer): ThreadRecord {
  const title = input.title.replace(/\s+/g, ' ').trim();
  if (title.length > THREAD_TITLE_MAX) throw badRequest(`A thread title has at most ${THREAD_TITLE_MAX} characters.`);
  cleanBody(input.body);
  const now = at ?? core.now();
  const thread = newThread(project.id, title, userId, now);
  threads(core).set(thread.id, thread);
  writeMessage(core, userId, thread, { ...input, reply_to: null }, 'thread.started', now, writer);
  return thread;
}

/** Adds a message to the thread and tells the project; mentions are kept to people who may open it. */
export function replyToThread(core: StoreCore, userId: string | null, thread: ThreadRecord, reply: NewReply, at?: string, writer?: Writer) {
  const message = writeMessage(core, userId, thread, reply, 'thread.replied', at ?? core.now(), writer);
  return messageView(core, message, thread);
}

function ownMessage(thread: ThreadRecord, messageId: string, userId: string): MessageRecord {
  const message = messageIn(thread, messageId);
  if (!message) throw notFound('That message does not exist, or you cannot open it.');
  if (message.author_id !== userId) throw forbidden('Only its writer can change that message.');
  return message;
}

export function editMessage(core: StoreCore, userId: string, thread: ThreadRecord, messageId: string, rawBody: string, asked: readonly string[]): void {
  const message = ownMessage(thread, messageId, userId);
  if (message.agent !== null || message.bot !== null) throw forbidden('An agent wrote that message, so it stays as written.');
  const body = cleanBody(rawBody);
  const before = message.mentions;
  message.body = body;
  message.mentions = mentionsFor(core, projectOf(core, thread), userId, body, asked);
  message.edited_at = core.now();
  noteMentions(core, thread, message, before);
  tell(core, thread, 'message.edited', userId, { message: messageView(core, message, thread) });
}

export function deleteMessage(core: StoreCore, userId: string, thread: ThreadRecord, messageId: string): void {
  const message = ownMessage(thread, messageId, userId);
  const wasFirst = message.id === thread.first_id;
  thread.messages = thread.messages.filter((m) => m !== message);
  dropMentionsOf(core, message.id);
  tell(core, thread, 'message.deleted', userId, { message_id: message.id, was_first: wasFirst });
}

export function react(core: StoreCore, userId: string, thread: ThreadRecord, messageId: string, rawEmoji: string, on: boolean): void {
  const emoji = rawEmoji.trim();
  if (emoji === '' || emoji.length > EMOJI_MAX || /\s/.test(emoji)) throw badRequest('Pick an emoji.');
  const message = messageIn(thread, messageId);
  if (!message) throw notFound('That message does not exist, or you cannot open it.');
  const reaction = message.reactions.find((r) => r.emoji === emoji);
  const has = reaction?.people.includes(userId) ?? false;
  if (has === on) return; // already so: nothing to tell
  if (on) {
    if (reaction) reaction.people.push(userId);
    else message.reactions.push({ emoji, people: [userId] });
  } else if (reaction) {
    reaction.people = reaction.people.filter((id) => id !== userId);
    if (reaction.people.length === 0) message.reactions = message.reactions.filter((r) => r !== reaction);
  }
  tell(core, thread, on ? 'thread.reacted' : 'message.unreacted', userId, { emoji, on, message: messageView(core, message, thread) });
}

export function resolveThread(core: StoreCore, userId: string, thread: ThreadRecord, resolve: boolean): void {
  if ((thread.resolved_at !== null) === resolve) {
    throw conflict(resolve ? 'This thread is resolved already.' : 'This thread is open already.', resolve ? 'resolved' : 'open');
  }
  thread.resolved_at = resolve ? core.now() : null;
  thread.resolved_by = resolve ? userId : null;
  tell(core, thread, resolve ? 'thread.resolved' : 'thread.reopened', userId, {});
}

/**
 * Who is writing an answer in the thread now. Readers learn of it by re-reading on the message that
 * asked and on the answer itself, so only an answer that ends without a message is told on its own
 * (`told`), as `thread.answering`; the feeds need not hear of every answer twice more.
 */
export function setAnswering(core: StoreCore, thread: ThreadRecord, answering: Answering[], told = false): void {
  thread.answering = answering;
  if (told) tell(core, thread, 'thread.answering', null, { answering: answering.map((a) => ({ name: a.name, agent: a.agent, bot: a.bot })) });
}

// Read marks.

function marks(core: StoreCore, table: 'reads' | 'readAll', userId: string): Map<string, number> {
  const all = threadsState(core)[table];
  let mine = all.get(userId);
  if (!mine) all.set(userId, (mine = new Map()));
  return mine;
}

export function readThread(core: StoreCore, userId: string, thread: ThreadRecord): void {
  marks(core, 'reads', userId).set(thread.id, lastSeq(core, thread.project_id));
}

export function readEverything(core: StoreCore, userId: string, projectId: string): void {
  marks(core, 'readAll', userId).set(projectId, lastSeq(core, projectId));
}

/** Sets a read mark as of a given seq; for seeds, which write the past. */
export function markReadUpTo(core: StoreCore, userId: string, thread: ThreadRecord, seq: number): void {
  marks(core, 'reads', userId).set(thread.id, seq);
}

export interface Unread {
  thread_id: string;
  count: number;
  /** The thread's first message itself is unread. */
  first: boolean;
}

/** Threads of Discuss with messages the person has not read; their own messages never count. */
export function unreadOf(core: StoreCore, userId: string, projectId: string): Unread[] {
  const all = threadsState(core).readAll.get(userId)?.get(projectId) ?? 0;
  const reads = threadsState(core).reads.get(userId);
  const out: Unread[] = [];
  for (const thread of discussThreads(core, projectId)) {
    const mark = Math.max(all, reads?.get(thread.id) ?? 0);
    const unread = thread.messages.filter((m) => m.seq > mark && m.author_id !== userId);
    if (unread.length > 0) out.push({ thread_id: thread.id, count: unread.length, first: unread[0].id === thread.first_id });
  }
  return out;
}

// Search.

/** Threads of Discuss whose title, a message or a writer's name holds the text, without regard to case. */
export function searchThreads(core: StoreCore, projectId: string, rawText: string): string[] {
  const text = rawText.trim().toLowerCase();
  if (text === '') return [];
  return discussThreads(core, projectId)
    .filter(
      (t) =>
        t.title.toLowerCase().includes(text) ||
        t.messages.some(
          (m) =>
            m.body.toLowerCase().includes(text) ||
            (m.author_id !== null && person(core, m.author_id).display_name.toLowerCase().includes(text)) ||
            (m.bot?.display_name.toLowerCase().includes(text) ?? false),
        ),
    )
    .map((t) => t.id);
}

// Seeds write the past: their messages' events are woven into the log afterwards.

export interface PastMessage {
  author_id: string | null;
  body: string;
  at: string;
  reply_to?: string | null;
  mentions?: string[];
  agent?: { id: string; name: string };
  bot?: { id: string; display_name: string };
  reactions?: { emoji: string; people: string[] }[];
}

export interface PastEvent {
  kind: string;
  actorId: string | null;
  payload: Record<string, unknown>;
  at: string;
}

/** A message as written in the past, and the event to weave for it; syncMessageSeqs numbers it after weaving. */
export function pastMessage(core: StoreCore, thread: ThreadRecord, input: PastMessage, kind = 'thread.replied'): { message: MessageRecord; event: PastEvent } {
  const message: MessageRecord = {
    id: newId('m'),
    thread_id: thread.id,
    seq: 0,
    author_id: input.author_id,
    agent: input.agent?.id ?? null,
    agent_name: input.agent?.name ?? null,
    bot: input.bot ?? null,
    body: input.body,
    reply_to: input.reply_to ?? null,
    mentions: (input.mentions ?? []).filter((id) => id !== input.author_id),
    bots: [],
    agents: [],
    reactions: (input.reactions ?? []).map((r) => ({ emoji: r.emoji, people: [...r.people] })),
    edited_at: null,
    created_at: input.at,
  };
  thread.messages.push(message);
  thread.first_id ??= message.id;
  if (input.author_id !== null && !input.agent) doneByReply(core, input.author_id, thread, input.at);
  noteMentions(core, thread, message);
  return { message, event: { kind, actorId: input.author_id, payload: { ...about(core, thread), message: messageView(core, message, thread) }, at: input.at } };
}

/** A seed's thread, started in the past; its first message comes with pastMessage(..., 'thread.started'). */
export function pastThread(core: StoreCore, projectId: string, title: string, by: string, at: string): ThreadRecord {
  const thread = newThread(projectId, title, by, at);
  threads(core).set(thread.id, thread);
  return thread;
}

/** A thread resolved in the past, and the event to weave for it. */
export function resolvePast(core: StoreCore, thread: ThreadRecord, by: string, at: string): PastEvent {
  thread.resolved_at = at;
  thread.resolved_by = by;
  return { kind: 'thread.resolved', actorId: by, payload: about(core, thread), at };
}

/** After weaving: every message takes the seq of the event that told it. */
export function syncMessageSeqs(core: StoreCore, projectId: string, events: readonly { seq: number; kind: string; payload: Record<string, unknown> }[]): void {
  const byId = new Map<string, MessageRecord>();
  for (const t of threads(core).values()) if (t.project_id === projectId) for (const m of t.messages) byId.set(m.id, m);
  for (const e of events) {
    if (e.kind !== 'thread.started' && e.kind !== 'thread.replied') continue;
    const told = e.payload.message as { id?: string; seq?: number } | undefined;
    const message = told?.id ? byId.get(told.id) : undefined;
    if (message && told) message.seq = told.seq = e.seq;
  }
}
