// Direct conversations of a workspace, as far as the conversations stream needs them.
import { defineDomain, type StoreCore } from './core.ts';
import { newId } from './secrets.ts';
import type { Conversation } from './types.ts';

export const conversationsDomain = defineDomain({
  name: 'conversations',
  empty: () => ({ conversations: new Map<string, Conversation>() }),
});

const state = (core: StoreCore) => core.state(conversationsDomain);

export function conversationById(core: StoreCore, conversationId: string): Conversation | undefined {
  return state(core).conversations.get(conversationId);
}

export function addConversation(core: StoreCore, workspaceId: string, people: string[]): Conversation {
  const conversation: Conversation = { id: newId('c'), workspace_id: workspaceId, people: [...new Set(people)], created_at: core.now() };
  state(core).conversations.set(conversation.id, conversation);
  core.emit({ type: 'conversation', conversation });
  return conversation;
}

/** Marks a conversation changed so the people in it reload it. */
export function touchConversation(core: StoreCore, conversationId: string): void {
  const conversation = conversationById(core, conversationId);
  if (conversation) core.emit({ type: 'conversation', conversation });
}
