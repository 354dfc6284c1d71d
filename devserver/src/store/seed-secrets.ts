// The demo's secrets: a few in each environment of the first two projects, Prod locked by choice with
// one picked secret, and a setup command on the storefront. Values are made up for the demo.
import type { StoreCore } from './core.ts';
import { allProjects } from './projects.ts';
import { seedLock, seedSecret, type SecretEnvironment } from './project-secrets.ts';
import { randomBytes } from 'node:crypto';

const made = () => `demo_${randomBytes(12).toString('base64url')}`;

export function seedSecrets(store: StoreCore, ago: (ms: number) => string): void {
  const DAY = 24 * 60 * 60 * 1000;
  const byKey = (key: string) => allProjects(store).find((p) => p.key === key);
  const storefront = byKey('STO');
  const billing = byKey('BIL');
  if (storefront) {
    const put = (env: SecretEnvironment, name: string, picked = false, days = 10) => seedSecret(store, storefront.id, env, name, made(), picked, ago(days * DAY));
    put('dev', 'DATABASE_URL', false, 20);
    put('dev', 'REDIS_URL', false, 18);
    put('preview', 'DATABASE_URL', false, 15);
    put('prod', 'STRIPE_SECRET_KEY', true, 12);
    put('prod', 'SENTRY_DSN', false, 12);
    seedLock(store, storefront.id, 'chosen');
  }
  if (billing) {
    seedSecret(store, billing.id, 'dev', 'STRIPE_TEST_KEY', made(), false, ago(9 * DAY));
    seedSecret(store, billing.id, 'prod', 'STRIPE_SECRET_KEY', made(), false, ago(9 * DAY));
  }
}
