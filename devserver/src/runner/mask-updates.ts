// The server's own check on what a runner reports: every text in a session's update is masked with
// the values that session may hold, so a runner that failed to mask still puts none in the log.
import type { StoreCore } from '../store/core.ts';
import { sessionValues } from '../store/session-secrets.ts';
import { maskAll } from './mask.ts';

function maskDeep(value: unknown, values: string[]): unknown {
  if (typeof value === 'string') return maskAll(value, values);
  if (Array.isArray(value)) return value.map((v) => maskDeep(v, values));
  if (value && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(value)) out[k] = maskDeep(v, values);
    return out;
  }
  return value;
}

export function maskUpdate(core: StoreCore, sessionId: unknown, update: unknown): unknown {
  if (typeof sessionId !== 'string') return update;
  const values = Object.values(sessionValues(core, sessionId, true));
  return values.length ? maskDeep(update, values) : update;
}
