// What a session page holds between renders: the record, the fold of its events and the stream
// status. Loading folds the events once (a long log first shows the fold of its latest events,
// marked partial, until the whole fold is ready); every streamed event after that is folded in alone.
import type { SessionRecord } from '../model/types.ts';
import { appendEvent, applyRecordState, createFold, type FoldState } from './fold.ts';
import { noteAgentName } from '../model/agents.ts';
import type { SessionEvent } from './types.ts';

export type PageStatus = 'loading' | 'failed' | 'connecting' | 'reconnecting' | 'live' | 'refused';

export interface SessionPage {
  sessionId: string;
  record: SessionRecord | null;
  fold: FoldState;
  /** The fold holds only the latest events while the earlier ones are still being folded. */
  partial: boolean;
  status: PageStatus;
  error: string | null;
}

export function openingPage(sessionId: string): SessionPage {
  return { sessionId, record: null, fold: createFold(), partial: false, status: 'loading', error: null };
}

/** The answer of `session`: the record and every event so far, folded once. */
export function pageLoaded(page: SessionPage, record: SessionRecord, events: readonly SessionEvent[]): SessionPage {
  const fold = createFold();
  for (const event of events) appendEvent(fold, event);
  return pageShown(page, record, fold, false);
}

/** The answer of `session` with its events already folded: all of them, or only the latest when `partial`. */
export function pageShown(page: SessionPage, record: SessionRecord, fold: FoldState, partial: boolean): SessionPage {
  applyRecordState(fold, record.state);
  noteAgentName(record.agent, record.agent_name);
  return { ...page, record, fold, partial, status: 'connecting', error: null };
}

/** The whole fold, once the earlier events are folded too, takes the place of the partial one. */
export function pageFilled(page: SessionPage, whole: FoldState): SessionPage {
  if (page.record) applyRecordState(whole, page.record.state);
  return { ...page, fold: whole, partial: false };
}

export function pageFailed(page: SessionPage, message: string | null): SessionPage {
  return { ...page, status: 'failed', error: message || 'Could not open this session.' };
}

/** The cursor the session stream starts from: the last event's seq, 0 when there is none. */
export const streamCursor = (page: SessionPage): number => page.fold.lastSeq;

/** A streamed event: folded in only when its seq is above the last one held. Returns whether it changed. */
export function pageEvent(page: SessionPage, event: SessionEvent): boolean {
  return appendEvent(page.fold, event);
}

/** A `session` message replaces the record. */
export function pageRecord(page: SessionPage, record: SessionRecord): SessionPage {
  applyRecordState(page.fold, record.state);
  noteAgentName(record.agent, record.agent_name);
  return { ...page, record };
}

export function pageStatus(page: SessionPage, status: Exclude<PageStatus, 'loading' | 'failed'>): SessionPage {
  return page.status === status ? page : { ...page, status };
}
