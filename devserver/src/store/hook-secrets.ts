// Webhook secrets are kept like the project's other secrets: sealed under the server's own key
// (sealing.ts), bound to the hook they belong to, never in the clear. A hook's secret is needed again
// to check each delivery, so it is sealed rather than hashed.
import { ApiError } from '../http/errors.ts';
import type { StoreCore } from './core.ts';
import type { HookKind } from './hook-payloads.ts';
import { openValue, SealError, sealValue } from './sealing.ts';

export type SealedSecret = string;

const contextOf = (kind: HookKind, projectId: string) => `webhook:${kind}:${projectId}`;

export function sealHookSecret(core: StoreCore, kind: HookKind, projectId: string, plain: string): SealedSecret {
  return sealValue(core, plain, contextOf(kind, projectId));
}

/** The secret, or null when it cannot be opened (another key, another hook's, changed, or no key at all). */
export function openHookSecret(core: StoreCore, kind: HookKind, projectId: string, sealed: unknown): string | null {
  if (typeof sealed !== 'string') return null;
  try {
    return openValue(core, sealed, contextOf(kind, projectId));
  } catch (err) {
    if (err instanceof SealError || err instanceof ApiError) return null;
    throw err;
  }
}
