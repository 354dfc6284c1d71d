// What the cards in a session's conversation need beyond their own part: the project, the session's
// record and its branch changes. The session page provides it once around the conversation.
import { createContext, useContext } from 'react';
import { ServerError } from '../../../core/http/server-error.ts';
import type { BranchChanges } from '../../sessions/fold/index.ts';
import type { SessionRecord } from '../../sessions/model/index.ts';

export interface SessionCards {
  project: { id: string; key: string; name: string };
  slug: string;
  session: SessionRecord;
  changes: BranchChanges | null;
  meId: string | null;
}

export const SessionCardsContext = createContext<SessionCards | null>(null);

export const useSessionCards = (): SessionCards | null => useContext(SessionCardsContext);

/** The server's message for a failed call, or the fallback. */
export function failureText(error: unknown, fallback: string): string {
  return error instanceof ServerError && error.status > 0 && error.message ? error.message : fallback;
}
