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
  let cutOff = false;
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
            if (!stopped) handlers.onSession(session);
          },
          onStatus: (status) => {
            if (stopped) return;
            if (status === 'reconnecting') cutOff = true;
            if (status === 'live' && cutOff) {
              // Missed events come by the cursor; the record itself may have changed while the stream was
              // away (a restarted server pauses sessions), so it is read again.
              cutOff = false;
              load(sessionId).then(
                (fresh) => {
                  if (!stopped && fresh?.session) handlers.onSession(fresh.session as SessionRecord);
                },
                () => {},
              );
            }
            handlers.onStatus(status);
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
