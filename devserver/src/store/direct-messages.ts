// Messages of direct conversations, their files, reactions and cards. Nothing here is part of any
// project's record: no project event is written, and no agent or bot reads it.
import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import {
  conversationsOf,
  lastSeqOf,
  muteOf,
  noteMessage,
  otherPerson,
  readBefore,
  readSeqOf,
  touchConversation,
  type ConversationRecord,
} from './conversations.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { canOpen, projectById, visibleProjects } from './projects.ts';
import { allSessions, canOpenSession, isLive, recordOf, sessionById } from './sessions.ts';
import { cleanFileName, storedType } from './task-files.ts';
import { projectTasks } from './tasks-state.ts';
import { threadById } from './threads.ts';
import type { Project } from './types.ts';

export const DIRECT_MESSAGE_MAX = 8000;
export const DIRECT_FILE_MAX = 10 * 1024 * 1024;
export const CARDS_MAX = 20;
export const FILES_MAX = 20;

export type CardKind = 'task' | 'thread' | 'session';

export interface CardRecord {
  kind: CardKind;
  id: string;
  project_id: string;
  /** Made from this message (a task or a thread), and by whom. */
  made_by: string | null;
}

export interface DirectMessageRecord {
  id: string;
  conversation_id: string;
  seq: number;
  author_id: string | null;
  body: string;
  file_ids: string[];
  cards: CardRecord[];
  /** emoji -> who reacted, in order. */
  reactions: [string, string[]][];
  reply_to: string | null;
  edited_at: string | null;
  deleted: boolean;
  created_at: string;
}

export interface DirectFileRecord {
  id: string;
  conversation_id: string;
  name: string;
  size: number;
  content_type: string;
  bytes: Uint8Array;
  uploaded_by: string;
  /** The message that carries it; null while it waits to be sent. */
  message_id: string | null;
  created_at: string;
}

export const directMessagesDomain = defineDomain({
  name: 'direct-messages',
  empty: () => ({
    messages: new Map<string, DirectMessageRecord[]>(),
    files: new Map<string, DirectFileRecord>(),
  }),
});

const state = (core: StoreCore) => core.state(directMessagesDomain);
const messagesOf = (core: StoreCore, conversationId: string): DirectMessageRecord[] => state(core).messages.get(conversationId) ?? [];

function messageOr404(core: StoreCore, conversation: ConversationRecord, messageId: string): DirectMessageRecord {
  const message = messagesOf(core, conversation.id).find((m) => m.id === messageId && !m.deleted);
  if (!message) throw notFound('That message is gone.');
  return message;
}

function ownMessage(core: StoreCore, userId: string, conversation: ConversationRecord, messageId: string, doing: string): DirectMessageRecord {
  const message = messageOr404(core, conversation, messageId);
  if (message.author_id !== userId) throw forbidden(`Only who wrote a message ${doing} it.`);
  return message;
}

// Cards

/** Finds what a card points to among the projects the person may open in the workspace. */
function locate(core: StoreCore, userId: string, workspaceId: string, kind: CardKind, id: string): Project | null {
  if (kind === 'session') {
    const session = sessionById(core, id);
    const project = session && projectById(core, session.project_id);
    return session && project && project.workspace_id === workspaceId && canOpenSession(core, userId, session) ? project : null;
  }
  for (const project of visibleProjects(core, userId, workspaceId)) {
    if (kind === 'task' && projectTasks(core, project.id).some((t) => t.id === id)) return project;
    if (kind === 'thread' && threadById(core, project.id, id)) return project;
  }
  return null;
}

function cardOf(core: StoreCore, userId: string, conversation: ConversationRecord, kind: CardKind, id: string, madeBy: string | null): CardRecord {
  const project = locate(core, userId, conversation.workspace_id, kind, id);
  if (!project) throw badRequest(`That ${kind} is not one you can open in this workspace.`, 'unknown_card');
  return { kind, id, project_id: project.id, made_by: madeBy };
}

const personOrNull = (core: StoreCore, id: string | null | undefined) => (id ? person(core, id) : null);

/** A card as the reader sees it: what it points to, or `closed` when the reader cannot open that. */
export function cardView(core: StoreCore, readerId: string, card: CardRecord, senderId: string | null) {
  const project = projectById(core, card.project_id);
  const closed = (senderOwns = false) => ({ kind: 'closed' as const, of: card.kind, sender_owns: senderOwns });
  if (!project || !canOpen(core, readerId, project)) {
    const session = card.kind === 'session' ? sessionById(core, card.id) : undefined;
    return closed(!!session && session.owner_id === senderId);
  }
  const where = { project_key: project.key, project_name: project.name };
  const made = { made: card.made_by !== null, made_by: personOrNull(core, card.made_by) };
  if (card.kind === 'task') {
    const task = projectTasks(core, project.id).find((t) => t.id === card.id);
    if (!task) return closed();
    const running = allSessions(core)
      .map(recordOf)
      .find((r) => r.project_id === project.id && r.task?.number === task.number && isLive(r.state) && r.state !== 'idle');
    return {
      kind: 'task' as const,
      id: task.id,
      number: task.number,
      key: `${project.key}-${task.number}`,
      title: task.title,
      state: task.state,
      ...where,
      ...made,
      holder: personOrNull(core, task.holder_id),
      running_on: running?.machine?.name ?? null,
    };
  }
  if (card.kind === 'thread') {
    const thread = threadById(core, project.id, card.id);
    if (!thread) return closed();
    const replies = Math.max(0, thread.messages.length - 1);
    return {
      kind: 'thread' as const,
      id: thread.id,
      title: thread.title || (thread.messages[0]?.body ?? '').split('\n')[0].slice(0, 120),
      ...where,
      ...made,
      started_by: personOrNull(core, thread.created_by),
      last_reply_at: replies > 0 ? thread.messages.at(-1)!.created_at : null,
      replies,
    };
  }
  const session = sessionById(core, card.id);
  if (!session || !canOpenSession(core, readerId, session)) return closed(!!session && session.owner_id === senderId);
  const record = recordOf(session);
  return {
    kind: 'session' as const,
    id: session.id,
    title: record.title,
    agent: record.agent,
    agent_name: record.agent_name,
    owner: record.owner,
    state: record.state,
    machine: record.machine?.name ?? null,
    audience: record.audience,
    ...where,
  };
}

// Wire shapes

function fileView(file: DirectFileRecord) {
  return { id: file.id, name: file.name, size: file.size, content_type: file.content_type };
}

export function directMessageView(core: StoreCore, readerId: string, conversation: ConversationRecord, m: DirectMessageRecord) {
  const files = state(core).files;
  const quoted = m.reply_to ? messagesOf(core, conversation.id).find((q) => q.id === m.reply_to) : undefined;
  return {
    id: m.id,
    seq: m.seq,
    author: personOrNull(core, m.author_id),
    body: m.deleted ? '' : m.body,
    files: m.deleted ? [] : m.file_ids.flatMap((id) => (files.get(id) ? [fileView(files.get(id)!)] : [])),
    cards: m.deleted ? [] : m.cards.map((card) => cardView(core, readerId, card, m.author_id)),
    reactions: m.deleted ? [] : m.reactions.map(([emoji, people]) => ({ emoji, people: people.map((id) => person(core, id)) })),
    reply_to: quoted
      ? { id: quoted.id, author: personOrNull(core, quoted.author_id), body: quoted.deleted ? '' : quoted.body, deleted: quoted.deleted }
      : null,
    edited_at: m.edited_at,
    deleted: m.deleted,
    created_at: m.created_at,
  };
}

/** Messages after the reader's position written by someone else. */
export function unreadCount(core: StoreCore, conversation: ConversationRecord, readerId: string): number {
  const read = readSeqOf(conversation, readerId);
  let count = 0;
  const list = messagesOf(core, conversation.id);
  for (let i = list.length - 1; i >= 0 && list[i].seq > read; i--) {
    if (!list[i].deleted && list[i].author_id !== readerId) count++;
  }
  return count;
}

export function conversationItem(core: StoreCore, readerId: string, conversation: ConversationRecord) {
  return {
    id: conversation.id,
    with: person(core, otherPerson(conversation, readerId)),
    unread: unreadCount(core, conversation, readerId),
    muted: muteOf(conversation, readerId),
    last_at: conversation.last_at ?? conversation.created_at,
    last_seq: lastSeqOf(conversation),
  };
}

/** The reader's conversations in the workspace, the most recently written first. */
export function conversationList(core: StoreCore, workspaceId: string, readerId: string) {
  return conversationsOf(core, workspaceId, readerId)
    .map((c) => conversationItem(core, readerId, c))
    .sort((a, b) => (a.last_at < b.last_at ? 1 : a.last_at > b.last_at ? -1 : a.id.localeCompare(b.id)));
}

export function conversationDetail(core: StoreCore, readerId: string, conversation: ConversationRecord) {
  return {
    conversation: { ...conversationItem(core, readerId, conversation), workspace_id: conversation.workspace_id },
    messages: messagesOf(core, conversation.id).map((m) => directMessageView(core, readerId, conversation, m)),
    read_seq: readSeqOf(conversation, readerId),
    muted: muteOf(conversation, readerId),
  };
}

// Rules

export interface NewDirectMessage {
  body: string;
  reply_to: string | null;
  cards: { kind: CardKind; id: string }[];
  files: string[];
}

function checkBody(body: string): string {
  if (body.length > DIRECT_MESSAGE_MAX) throw badRequest(`A message has at most ${DIRECT_MESSAGE_MAX} characters.`, 'too_long');
  return body;
}

export function sendDirect(core: StoreCore, userId: string, conversation: ConversationRecord, input: NewDirectMessage, at?: string): DirectMessageRecord {
  const body = checkBody(input.body.replace(/\s+$/, ''));
  if (input.reply_to) messageOr404(core, conversation, input.reply_to);
  const files = [...new Set(input.files)].map((id) => {
    const file = state(core).files.get(id);
    if (!file || file.conversation_id !== conversation.id || file.uploaded_by !== userId || file.message_id !== null) {
      throw badRequest('One of the files is not waiting in this conversation. Add it again.', 'unknown_file');
    }
    return file;
  });
  const seen = new Set<string>();
  const cards = input.cards
    .filter((c) => !seen.has(`${c.kind}:${c.id}`) && seen.add(`${c.kind}:${c.id}`))
    .map((c) => cardOf(core, userId, conversation, c.kind, c.id, null));
  if (body.trim() === '' && files.length === 0 && cards.length === 0) throw badRequest('Write something, or add a file or a card.', 'empty');
  const created = at ?? core.now();
  const message: DirectMessageRecord = {
    id: `dm_${randomUUID()}`,
    conversation_id: conversation.id,
    seq: noteMessage(core, conversation, userId, created),
    author_id: userId,
    body,
    file_ids: files.map((f) => f.id),
    cards,
    reactions: [],
    reply_to: input.reply_to,
    edited_at: null,
    deleted: false,
    created_at: created,
  };
  for (const file of files) file.message_id = message.id;
  state(core).messages.set(conversation.id, [...messagesOf(core, conversation.id), message]);
  touchConversation(core, conversation.id);
  return message;
}

export function editDirect(core: StoreCore, userId: string, conversation: ConversationRecord, messageId: string, body: string): void {
  const message = ownMessage(core, userId, conversation, messageId, 'edits');
  const clean = checkBody(body.replace(/\s+$/, ''));
  if (clean.trim() === '' && message.file_ids.length === 0 && message.cards.length === 0) {
    throw badRequest('Write something, or delete the message.', 'empty');
  }
  if (clean === message.body) return;
  message.body = clean;
  message.edited_at = core.now();
  touchConversation(core, conversation.id);
}

export function deleteDirect(core: StoreCore, userId: string, conversation: ConversationRecord, messageId: string): void {
  const message = ownMessage(core, userId, conversation, messageId, 'deletes');
  message.deleted = true;
  message.body = '';
  message.cards = [];
  message.reactions = [];
  for (const id of message.file_ids) state(core).files.delete(id);
  message.file_ids = [];
  touchConversation(core, conversation.id);
}

export function reactDirect(core: StoreCore, userId: string, conversation: ConversationRecord, messageId: string, emoji: string, on: boolean): void {
  const message = messageOr404(core, conversation, messageId);
  const entry = message.reactions.find(([e]) => e === emoji);
  const has = entry?.[1].includes(userId) ?? false;
  if (on === has) return;
  if (on) {
    if (entry) entry[1].push(userId);
    else message.reactions.push([emoji, [userId]]);
  } else if (entry) {
    entry[1] = entry[1].filter((id) => id !== userId);
    if (entry[1].length === 0) message.reactions = message.reactions.filter(([e]) => e !== emoji);
  }
  touchConversation(core, conversation.id);
}

/** Links a task or thread made from the message to it, as a card both people see (each as they may). */
export function madeFrom(core: StoreCore, userId: string, conversation: ConversationRecord, messageId: string, kind: 'task' | 'thread', id: string): void {
  const message = messageOr404(core, conversation, messageId);
  const card = cardOf(core, userId, conversation, kind, id, userId);
  const existing = message.cards.findIndex((c) => c.kind === kind && c.id === id);
  if (existing >= 0) message.cards[existing] = card;
  else message.cards.push(card);
  touchConversation(core, conversation.id);
}

/** The newest message of someone else counts as unread again. */
export function markUnread(core: StoreCore, userId: string, conversation: ConversationRecord): void {
  const last = messagesOf(core, conversation.id).findLast((m) => !m.deleted && m.author_id !== userId);
  if (!last) throw badRequest('There is nothing from the other person to mark unread.', 'nothing_unread');
  readBefore(core, conversation, userId, last.seq);
}

// Files

export function uploadDirect(core: StoreCore, userId: string, conversation: ConversationRecord, rawName: string, declared: string | undefined, bytes: Uint8Array): DirectFileRecord {
  if (bytes.byteLength > DIRECT_FILE_MAX) throw badRequest('Keep a file under 10 MB.', 'too_large');
  if (bytes.byteLength === 0) throw badRequest('The file is empty.', 'empty');
  const name = cleanFileName(rawName.trim() || 'pasted');
  const waiting = [...state(core).files.values()].filter((f) => f.conversation_id === conversation.id && f.uploaded_by === userId && f.message_id === null);
  if (waiting.length >= FILES_MAX) throw badRequest(`Send at most ${FILES_MAX} files at once.`, 'too_many_files');
  const file: DirectFileRecord = {
    id: randomUUID(),
    conversation_id: conversation.id,
    name,
    size: bytes.byteLength,
    content_type: storedType(declared, bytes, name),
    bytes,
    uploaded_by: userId,
    message_id: null,
    created_at: core.now(),
  };
  state(core).files.set(file.id, file);
  return file;
}

export function directFileView(file: DirectFileRecord) {
  return fileView(file);
}

/** A file of the conversation the reader may fetch: one in a message, or one they added and not yet sent. */
export function directFileOr404(core: StoreCore, userId: string, conversation: ConversationRecord, fileId: string): DirectFileRecord {
  const file = state(core).files.get(fileId);
  if (!file || file.conversation_id !== conversation.id || (file.message_id === null && file.uploaded_by !== userId)) {
    throw notFound('That file is not here. It was removed, or it belongs to another conversation.');
  }
  return file;
}

/** Only who added a file takes it off, and only before it is sent. */
export function dropDirectFile(core: StoreCore, userId: string, conversation: ConversationRecord, fileId: string): void {
  const file = directFileOr404(core, userId, conversation, fileId);
  if (file.uploaded_by !== userId) throw forbidden('Only who added a file takes it off.');
  if (file.message_id !== null) throw badRequest('That file is in a sent message; delete the message instead.', 'file_in_use');
  state(core).files.delete(file.id);
}
