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
