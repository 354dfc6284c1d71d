// Record events: now, or for the seed, woven into the past where they belong.
import type { StoreCore } from './core.ts';
import { appendEvent, weavePastEvents } from './event-log.ts';

export function recordEvent(core: StoreCore, projectId: string, kind: string, actorId: string | null, payload: Record<string, unknown>, at?: string): void {
  if (at === undefined) appendEvent(core, projectId, kind, actorId, payload);
  else weavePastEvents(core, projectId, [{ kind, actorId, payload, at }]);
}
