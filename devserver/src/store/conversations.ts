// Direct conversations of a workspace: who is in each, where each of them has read to, and their mutes.
// The messages themselves are kept by direct-messages.ts.
import { badRequest, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { newId } from './secrets.ts';
import type { Conversation } from './types.ts';
import { membership } from './workspaces.ts';

/** A mute: until a time, or (no `until`) until turned back on. */
export interface Mute {
  until?: string;
}

export interface ConversationRecord extends Conversation {
  /** The seq of its newest message; 0 while empty. */
  last_seq?: number;
  /** When its newest message was written. */
  last_at?: string;
  /** Read position per person. */
  read?: Record<string, number>;
  mutes?: Record<string, Mute>;
}

export const conversationsDomain = defineDomain({
  name: 'conversations',
  empty: () => ({ conversations: new Map<string, ConversationRecord>() }),
});

const state = (core: StoreCore) => core.state(conversationsDomain);

export function conversationById(core: StoreCore, conversationId: string): ConversationRecord | undefined {
  return state(core).conversations.get(conversationId);
}

export function addConversation(core: StoreCore, workspaceId: string, people: string[], at?: string): ConversationRecord {
  const conversation: ConversationRecord = {
    id: newId('c'),
    workspace_id: workspaceId,
    people: [...new Set(people)],
    created_at: at ?? core.now(),
    last_seq: 0,
    read: {},
    mutes: {},
  };
  state(core).conversations.set(conversation.id, conversation);
  core.emit({ type: 'conversation', conversation });
  return conversation;
}

/** Marks a conversation changed so the people in it reload it. */
export function touchConversation(core: StoreCore, conversationId: string): void {
  const conversation = conversationById(core, conversationId);
  if (conversation) core.emit({ type: 'conversation', conversation });
}

/** Tells only one of its people (a read position or a mute is nobody else's business). */
function touchFor(core: StoreCore, conversation: ConversationRecord, userId: string): void {
  core.emit({ type: 'conversation', conversation: { ...conversation, people: [userId] } });
}

/** The conversation when the person is in it and still in its workspace; 404 otherwise. */
export function conversationOf(core: StoreCore, userId: string, conversationId: string): ConversationRecord {
  const conversation = conversationById(core, conversationId);
  if (!conversation || !conversation.people.includes(userId) || !membership(core, conversation.workspace_id, userId)) {
    throw notFound('That conversation does not exist, or you cannot open it.');
  }
  return conversation;
}

export function conversationsOf(core: StoreCore, workspaceId: string, userId: string): ConversationRecord[] {
  return [...state(core).conversations.values()].filter((c) => c.workspace_id === workspaceId && c.people.includes(userId));
}

/** The one conversation of two people in a workspace, made when there is none yet. */
export function openConversationWith(core: StoreCore, workspaceId: string, userId: string, otherId: string): ConversationRecord {
  if (otherId === userId) throw badRequest('Pick someone else to message.', 'self');
  if (!membership(core, workspaceId, otherId)) throw notFound('That person is not in this workspace');
  const existing = conversationsOf(core, workspaceId, userId).find((c) => c.people.length === 2 && c.people.includes(otherId));
  return existing ?? addConversation(core, workspaceId, [userId, otherId]);
}

export const otherPerson = (conversation: Conversation, userId: string): string =>
  conversation.people.find((id) => id !== userId) ?? userId;

export const lastSeqOf = (conversation: ConversationRecord): number => conversation.last_seq ?? 0;
export const readSeqOf = (conversation: ConversationRecord, userId: string): number => conversation.read?.[userId] ?? 0;

/** A new message took the next seq; its writer has read up to it. */
export function noteMessage(core: StoreCore, conversation: ConversationRecord, authorId: string | null, at: string): number {
  const seq = lastSeqOf(conversation) + 1;
  conversation.last_seq = seq;
  conversation.last_at = at;
  if (authorId) conversation.read = { ...conversation.read, [authorId]: seq };
  return seq;
}

/** Moves the reader's position forward to seq (never past the newest message, never back). */
export function readUpTo(core: StoreCore, conversation: ConversationRecord, userId: string, seq: number): void {
  const target = Math.min(Math.max(0, Math.floor(seq)), lastSeqOf(conversation));
  if (target <= readSeqOf(conversation, userId)) return;
  conversation.read = { ...conversation.read, [userId]: target };
  touchFor(core, conversation, userId);
}

/** Puts the reader's position just before the given seq, so that message and what follows count again. */
export function readBefore(core: StoreCore, conversation: ConversationRecord, userId: string, seq: number): void {
  conversation.read = { ...conversation.read, [userId]: Math.max(0, seq - 1) };
  touchFor(core, conversation, userId);
}

export function muteOf(conversation: ConversationRecord, userId: string): Mute | null {
  return conversation.mutes?.[userId] ?? null;
}

export function setMute(core: StoreCore, conversation: ConversationRecord, userId: string, mute: Mute | null): Mute | null {
  const mutes = { ...conversation.mutes };
  if (mute) mutes[userId] = mute;
  else delete mutes[userId];
  conversation.mutes = mutes;
  touchFor(core, conversation, userId);
  return mute;
}
