import { useEffect, useState } from 'react';
import type { SessionStreamEvent } from './stream-kinds';
import { openSessionFollow, type SessionFollowStatus } from './session-follow';

export interface SessionStreamView<SessionRecord> {
  session: SessionRecord | null;
  events: SessionStreamEvent[];
  status: SessionFollowStatus;
  error: string | null;
}

const initial: SessionStreamView<never> = { session: null, events: [], status: 'loading', error: null };

/**
 * The open session and its events, live. Events arriving together are added in one update, so a long
 * catch-up costs one copy of the list per batch rather than per event.
 */
export function useSessionStream<SessionRecord = Record<string, unknown>>(
  sessionId: string | null | undefined,
): SessionStreamView<SessionRecord> {
  const open = sessionId || null;
  const [held, setHeld] = useState<{ open: string | null; view: SessionStreamView<SessionRecord> }>({ open, view: initial });
  useEffect(() => {
    const setView = (change: (v: SessionStreamView<SessionRecord>) => SessionStreamView<SessionRecord>) =>
      setHeld((h) => ({ open, view: change(h.open === open ? h.view : initial) }));
    setHeld({ open, view: initial });
    if (!open) return;
    let pending: SessionStreamEvent[] = [];
    let scheduled = false;
    let live = true;
    const flush = () => {
      scheduled = false;
      if (!live || pending.length === 0) return;
      const batch = pending;
      pending = [];
      setView((v) => ({ ...v, events: [...v.events, ...batch] }));
    };
    const stop = openSessionFollow<SessionRecord>(open, {
      onLoaded: (session, events) => setView((v) => ({ ...v, session, events })),
      onEvent: (event) => {
        pending.push(event);
        if (!scheduled) {
          scheduled = true;
          queueMicrotask(flush);
        }
      },
      onSession: (session) => setView((v) => ({ ...v, session })),
      onStatus: (status, error) => setView((v) => ({ ...v, status, error: error ?? null })),
    });
    return () => {
      live = false;
      stop();
    };
  }, [open]);
  // Until the effect has started on the new session, what is held is the previous session's.
  return held.open === open ? held.view : initial;
}
