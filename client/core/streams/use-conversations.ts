import { useCallback, useEffect, useSyncExternalStore } from 'react';
import {
  changeCount,
  conversationsHub,
  isPresent,
  typingIn,
  type ConversationsHub,
  type ConversationsSnapshot,
} from './conversations-hub';

export interface ConversationsView<Conversation> {
  conversations: Conversation[];
  /** Grows whenever that conversation (or everything) changed; views reload on a change of it. */
  changeCount(conversationId: string): number;
  isPresent(userId: string): boolean | undefined;
  typingIn(conversationId: string): string[];
  typing(conversationId: string): void;
  reload(): Promise<void>;
}

/** Uses the page's conversations connection for the workspace while the view is open. */
export function useConversations<Conversation = unknown>(
  workspaceId: string | null | undefined,
  hub: ConversationsHub<Conversation> = conversationsHub as ConversationsHub<Conversation>,
): ConversationsView<Conversation> {
  useEffect(() => (workspaceId ? hub.join(workspaceId) : undefined), [hub, workspaceId]);
  const snapshot = useSyncExternalStore(hub.subscribe, hub.snapshot);
  // A mark is dropped (and the view redrawn) by the hub's check 6.05 s after it was set, so no ticking
  // clock is needed here: an idle page keeps no timer for this.
  const now = Date.now();
  const current = snapshot.workspaceId === workspaceId;
  const view = snapshot as ConversationsSnapshot;
  return {
    conversations: current ? snapshot.conversations : [],
    changeCount: (id) => (current ? changeCount(view, id) : 0),
    isPresent: (id) => (current ? isPresent(view, id) : undefined),
    typingIn: (id) => (current ? typingIn(view, id, now) : []),
    typing: useCallback((id: string) => hub.sendTyping(id), [hub]),
    reload: useCallback(() => hub.reload(), [hub]),
  };
}
