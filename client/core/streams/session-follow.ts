import { api } from '../api/catalogue';
import { backoffTable, type StreamOptions, type StreamStatus } from './connection';
import { openSessionStream, type SessionStreamEvent } from './stream-kinds';

// A session page's data: load the session and its events, then follow its stream from the last seq.

export const sessionLoadFallback = 'Could not open this session.';

export type SessionFollowStatus = 'loading' | 'failed' | StreamStatus;

/** A page of the events before a seq, oldest first, and whether earlier ones exist. */
export interface EarlierEvents {
  events: SessionStreamEvent[];
  older: boolean;
}

export interface SessionFollowHandlers<SessionRecord> {
  /**
   * The first answer: the session and its events so far; or, when only the latest were asked for
   * and earlier ones exist, those latest and a reader of the earlier ones, which keeps trying until
   * it has its page (or the follow is stopped).
   */
  onLoaded(session: SessionRecord, events: SessionStreamEvent[], earlier: ((before: number) => Promise<EarlierEvents>) | null): void;
  /** A new event, already checked to be later than the last one kept. */
  onEvent(event: SessionStreamEvent): void;
  onSession(session: SessionRecord): void;
  onStatus(status: SessionFollowStatus, error?: string): void;
}

export interface SessionFollowDependencies extends StreamOptions {
  /** Ask for only the latest events (about this many), the earlier ones to be read in pages. */
  tail?: number;
  load?: (sessionId: string, tail?: number) => Promise<{ session: unknown; events?: unknown[]; older?: unknown }>;
  loadEarlier?: (sessionId: string, before: number) => Promise<{ events?: unknown[]; older?: unknown }>;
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
  const load = deps.load ?? ((id: string, tail?: number) => api.session(id, tail));
  const loadEarlier = deps.loadEarlier ?? ((id: string, before: number) => api.sessionEventsBefore(id, before));
  let stopped = false;
  const readEarlier = (before: number): Promise<EarlierEvents> =>
    new Promise((resolve, reject) => {
      let attempts = 0;
      const attempt = () => {
        if (stopped) return reject(new Error('stopped'));
        loadEarlier(sessionId, before).then(
          (page) => (stopped ? reject(new Error('stopped')) : resolve({ events: asEvents(page?.events), older: page?.older === true })),
          () => setTimeout(attempt, backoffTable[Math.min(attempts++, backoffTable.length - 1)]),
        );
      };
      attempt();
    });
  let stopStream: (() => void) | null = null;
  let lastSeq = 0;
  // The stream brings back the events missed during a break, but not the record: the state, name,
  // audience or end that changed meanwhile are read again once it has caught up. The time between
  // the first read and the stream's start is such a break when the stream brings events from it
  // and no record with them.
  let broken = false;
  let firstCatchUp = true;
  let gapEvents = false;
  let gapRecord = false;
  let recordMessages = 0;
  const reread = () => {
    const before = recordMessages;
    // Only the record is wanted: a server that knows tails sends no events with it.
    load(sessionId, 0).then(
      (answer) => {
        // A record pushed since the question was asked is at least as new as this answer.
        if (!stopped && recordMessages === before && answer?.session) handlers.onSession(answer.session as SessionRecord);
      },
      () => undefined,
    );
  };
  handlers.onStatus('loading');
  load(sessionId, deps.tail).then(
    (answer) => {
      if (stopped) return;
      const events = asEvents(answer?.events);
      lastSeq = events.length ? events[events.length - 1].seq : 0;
      // A server that sent every event says nothing of older ones.
      const older = deps.tail !== undefined && answer?.older === true;
      handlers.onLoaded(answer.session as SessionRecord, events, older ? readEarlier : null);
      stopStream = openSessionStream<SessionRecord>(
        sessionId,
        lastSeq,
        {
          onEvent: (event) => {
            if (stopped || event.seq <= lastSeq) return;
            lastSeq = event.seq;
            if (firstCatchUp) gapEvents = true;
            handlers.onEvent(event);
          },
          onSession: (session) => {
            recordMessages++;
            // A record pushed while catching up is newer than anything the gap held.
            if (firstCatchUp) gapRecord = true;
            if (!stopped) handlers.onSession(session);
          },
          onStatus: (status) => {
            if (stopped) return;
            handlers.onStatus(status);
            if (status === 'reconnecting') broken = true;
            if (status === 'live' && firstCatchUp) {
              firstCatchUp = false;
              if (gapEvents && !gapRecord) broken = true;
            }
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
