// Which bots a webhook delivery starts. Bots are not on this server yet, so no bot watches any trigger
// and a delivery starts none: startBotsWatching is where bots that watch a service will be started.
import type { StoreCore } from './core.ts';

export interface HookTrigger {
  project_id: string;
  /** `github`, `sentry` or `linear`. */
  service: string;
  /** What came, as the delivery log shows it. */
  words: string;
  /** The outside service's payload, already checked against the hook's secret. */
  payload: Record<string, unknown>;
}

/** Starts the bots of the project that watch this trigger; answers their names. */
export function startBotsWatching(_core: StoreCore, _trigger: HookTrigger): string[] {
  return [];
}
