// Part of the store's core: each project's event log, in seq order, pushed to the streams.
import { ApiError } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import type { ProjectEvent } from './types.ts';

export const eventLogDomain = defineDomain({
  name: 'event-log',
  /** By project id. */
  empty: () => ({ logs: new Map<string, ProjectEvent[]>() }),
});

const logs = (core: StoreCore) => core.state(eventLogDomain).logs;

/** A new project's empty log; events can be appended from now on. */
export function openLog(core: StoreCore, projectId: string): void {
  if (!logs(core).has(projectId)) logs(core).set(projectId, []);
}

export function eventsOf(core: StoreCore, projectId: string): readonly ProjectEvent[] {
  return logs(core).get(projectId) ?? [];
}

export function lastSeq(core: StoreCore, projectId: string): number {
  const log = logs(core).get(projectId);
  return log && log.length ? log[log.length - 1].seq : 0;
}

/** Appends to the project's log with the next seq and tells the followers. */
export function appendEvent(
  core: StoreCore,
  projectId: string,
  kind: string,
  actorId: string | null,
  payload: Record<string, unknown>,
  at?: string,
): ProjectEvent {
  const log = logs(core).get(projectId);
  if (!log) throw new ApiError(404, 'not_found', 'That project does not exist.');
  const event: ProjectEvent = {
    seq: lastSeq(core, projectId) + 1,
    project_id: projectId,
    kind,
    created_at: at ?? core.now(),
    actor: actorId === null ? null : person(core, actorId),
    payload,
  };
  log.push(event);
  core.emit({ type: 'event', event });
  return event;
}

/**
 * For seeds, before anyone follows the log: events that happened in the past, woven into the log in
 * time order and every seq numbered again. Nobody is told.
 */
export function weavePastEvents(
  core: StoreCore,
  projectId: string,
  events: { kind: string; actorId: string | null; payload: Record<string, unknown>; at: string }[],
): void {
  const log = logs(core).get(projectId);
  if (!log) throw new ApiError(404, 'not_found', 'That project does not exist.');
  for (const e of events) {
    log.push({ seq: 0, project_id: projectId, kind: e.kind, created_at: e.at, actor: e.actorId === null ? null : person(core, e.actorId), payload: e.payload });
  }
  // A stable sort keeps events of the same moment in the order they were written.
  log.sort((a, b) => Date.parse(a.created_at) - Date.parse(b.created_at));
  log.forEach((event, i) => (event.seq = i + 1));
}

export function eventsAfter(core: StoreCore, projectId: string, after: number, limit: number): ProjectEvent[] {
  const log = logs(core).get(projectId) ?? [];
  // seq n sits at index n - 1, so the page starts there.
  return log.slice(Math.max(0, after), Math.max(0, after) + limit);
}

export function eventsBefore(core: StoreCore, projectId: string, before: number | null, limit: number): ProjectEvent[] {
  const log = logs(core).get(projectId) ?? [];
  const end = before === null ? log.length : Math.min(log.length, Math.max(0, before - 1));
  return log.slice(Math.max(0, end - limit), end).reverse();
}
