// Which conversation the address names: the one with the person (opened, or made, on the server),
// or the one given by "c".
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { isServerError } from '../../../core/http/server-error.ts';
import { parseConversation, type ConversationItem } from '../model/conversation-list.ts';
import { refusal } from '../model/refusal.ts';

export const NOT_IN_WORKSPACE = 'That person is not in this workspace';
export const OPEN_FAILED = 'This conversation could not be opened.';

export interface Opened {
  id: string | null;
  error: { title: string; detail?: string } | null;
}

export function useOpened(workspaceId: string, userId: string | null, conversationId: string | null, list: readonly ConversationItem[]): Opened {
  const known = userId ? (list.find((c) => c.with.id === userId)?.id ?? null) : null;
  const [opened, setOpened] = useState<Opened>({ id: null, error: null });
  useEffect(() => {
    if (!userId) {
      setOpened({ id: conversationId, error: null });
      return;
    }
    let current = true;
    setOpened({ id: null, error: null });
    api.openConversation(workspaceId, userId).then(
      (answer) => {
        const item = parseConversation(answer);
        if (current) setOpened(item ? { id: item.id, error: null } : { id: null, error: { title: OPEN_FAILED } });
      },
      (e: unknown) => {
        if (!current) return;
        if (isServerError(e) && e.status === 404) setOpened({ id: null, error: { title: NOT_IN_WORKSPACE, detail: 'Pick someone from the list to message them.' } });
        else setOpened({ id: null, error: { title: refusal(e, OPEN_FAILED) } });
      },
    );
    return () => {
      current = false;
    };
  }, [workspaceId, userId, conversationId]);
  // A conversation already in the list opens at once, while the server confirms it.
  return opened.id || opened.error || !known ? opened : { id: known, error: null };
}
