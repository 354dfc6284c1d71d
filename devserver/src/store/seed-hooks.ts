// The demo's webhooks: Robin's scratchpad hears from GitHub, Storefront from Sentry (one delivery was
// refused for its signature) and waits for Linear's first delivery. Their secrets are random and sealed:
// nobody knows them, and the development route signs with them.
import { randomBytes } from 'node:crypto';
import type { StoreCore } from './core.ts';
import { sealHookSecret } from './hook-secrets.ts';
import type { HookKind } from './hook-payloads.ts';
import { keepsSecrets } from './sealing.ts';
import { insertGithubHook, insertServiceHook, type DeliveryRecord } from './hooks.ts';
import { allProjects } from './projects.ts';

const HOUR = 60 * 60 * 1000;
const DAY = 24 * HOUR;

export function seedHooks(store: StoreCore, setUpBy: string): void {
  // A server that keeps no secrets has no webhooks either.
  if (!keepsSecrets(store)) return;
  const now = store.nowMs();
  const at = (ago: number) => new Date(now - ago).toISOString();
  const sealed = (kind: HookKind, projectId: string) => sealHookSecret(store, kind, projectId, randomBytes(32).toString('base64url'));
  const path = () => randomBytes(24).toString('base64url');
  const byKey = (key: string) => allProjects(store).find((p) => p.key === key);
  const log = (rows: [number, string, string[], string | null, boolean][]): DeliveryRecord[] =>
    rows.map(([ago, words, started, outcome, signed]) => ({ at: at(ago), words, started, outcome, signed }));

  const scratch = byKey('RH');
  if (scratch?.repository) {
    insertGithubHook(store, {
      project_id: scratch.id,
      path_id: path(),
      secret: sealed('github', scratch.id),
      set_up_by: setUpBy,
      set_up_at: at(5 * DAY),
      failed: null,
      state: 'receiving',
      repository: 'robin-hale/scratchpad',
      seen: {},
      deliveries: log([
        [3 * HOUR, 'Pull request #7 opened: Darker order emails', [], 'No bot watches for it yet.', true],
        [26 * HOUR, 'Check run build success', [], 'Nothing to start.', true],
        [3 * DAY, 'Pull request #6 closed: Roast-date label notes', [], 'Nothing to start.', true],
        [5 * DAY, 'Ping', [], 'Nothing to start.', true],
      ]),
    });
  }

  const storefront = byKey('STO');
  if (storefront) {
    insertServiceHook(store, {
      project_id: storefront.id,
      service: 'sentry',
      path_id: path(),
      secret: sealed('sentry', storefront.id),
      set_up_by: setUpBy,
      set_up_at: at(6 * DAY),
      failed: null,
      state: 'receiving',
      source: 'northwind',
      seen: {},
      deliveries: log([
        [2 * HOUR, 'New issue: TypeError: cart.items is undefined', [], 'No bot watches for it yet.', true],
        [30 * HOUR, 'Issue delivery', [], 'Refused. Its signature did not match the secret.', false],
        [2 * DAY, 'Issue came back: Checkout times out on slow networks', [], 'No bot watches for it yet.', true],
        [4 * DAY, 'Issue resolved: Gallery zoom flickers in Safari', [], 'Nothing to start.', true],
      ]),
    });
    insertServiceHook(store, {
      project_id: storefront.id,
      service: 'linear',
      path_id: path(),
      secret: sealed('linear', storefront.id),
      set_up_by: setUpBy,
      set_up_at: at(20 * HOUR),
      failed: null,
      state: 'waiting',
      source: null,
      seen: {},
      deliveries: [],
    });
  }
}
