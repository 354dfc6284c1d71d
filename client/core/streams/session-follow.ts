import { api } from '../api/catalogue';
import type { StreamOptions, StreamStatus } from './connection';
import { openSessionStream, type SessionStreamEvent } from './stream-kinds';

// A session page's data: load the session and its events, then follow its stream from the last seq.

export const sessionLoadFallback = 'Could not open this session.';

export type SessionFollowStatus = 'loading' | 'failed' | StreamStatus;

export interface SessionFollowHandlers<SessionRecord> {
  /** The first answer: the session and its events so far. */
  onLoaded(session: SessionRecord, events: SessionStreamEvent[]): void;
  /** A new event, already checked to be later than the last one kept. */
  onEvent(event: SessionStreamEvent): void;
  onSession(session: SessionRecord): void;
  onStatus(status: SessionFollowStatus, error?: string): void;
}

export interface SessionFollowDependencies extends StreamOptions {
  load?: (sessionId: string) => Promise<{ session: unknown; events?: unknown[] }>;
}

function asEvents(value: unknown): SessionStreamEvent[] {
  if (!Array.isArray(value)) return [];
  return value.filter((e): e is SessionStreamEvent => !!e && typeof e === 'object' && typeof (e as { seq?: unknown }).seq === 'number');
}

/** Gives the stop function; nothing reaches the handlers after it is called. */
export function openSessionFollow<SessionRecord = Record<string, unknown>>(
  sessionId: string,
  handlers: SessionFollowHandlers<SessionRecord>,
  deps: SessionFollowDependencies = {},
): () => void {
  const load = deps.load ?? ((id: string) => api.session(id));
  let stopped = false;
  let stopStream: (() => void) | null = null;
  let lastSeq = 0;
  // The stream brings back the events missed during a break, but not the record: the state, name,
  // audience or end that changed meanwhile are read again once it has caught up.
  let broken = false;
  let recordMessages = 0;
  const reread = () => {
    const before = recordMessages;
    load(sessionId).then(
      (answer) => {
        // A record pushed since the question was asked is at least as new as this answer.
        if (!stopped && recordMessages === before && answer?.session) handlers.onSession(answer.session as SessionRecord);
      },
      () => undefined,
    );
  };
  handlers.onStatus('loading');
  load(sessionId).then(
    (answer) => {
      if (stopped) return;
      const events = asEvents(answer?.events);
      lastSeq = events.length ? events[events.length - 1].seq : 0;
      handlers.onLoaded(answer.session as SessionRecord, events);
      stopStream = openSessionStream<SessionRecord>(
        sessionId,
        lastSeq,
        {
          onEvent: (event) => {
            if (stopped || event.seq <= lastSeq) return;
            lastSeq = event.seq;
            handlers.onEvent(event);
          },
          onSession: (session) => {
            recordMessages++;
            if (!stopped) handlers.onSession(session);
          },
          onStatus: (status) => {
            if (stopped) return;
            handlers.onStatus(status);
            if (status === 'reconnecting') broken = true;
            if (status === 'live' && broken) {
              broken = false;
              reread();
            }
          },
        },
        deps,
      );
    },
    (error: unknown) => {
      if (stopped) return;
      handlers.onStatus('failed', error instanceof Error && error.message ? error.message : sessionLoadFallback);
    },
  );
  return () => {
    stopped = true;
    stopStream?.();
    stopStream = null;
  };
}
