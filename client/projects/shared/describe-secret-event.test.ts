import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

const robin = { id: 'u1', display_name: 'Robin Park' };

describe('secret and environment events in a sentence', () => {
  it.each([
    ['secret.added', { name: 'STRIPE_KEY', environment: 'prod' }, robin, { text: 'added the secret STRIPE_KEY in Prod.' }],
    ['secret.rotated', { name: 'DB_URL', environment: 'dev' }, robin, { text: 'changed the secret DB_URL in Dev.' }],
    ['secret.deleted', { name: 'DB_URL', environment: 'preview' }, robin, { text: 'deleted the secret DB_URL in Preview.' }],
    ['secret.locked', { name: 'STRIPE_KEY' }, robin, { text: 'locked the Prod secret STRIPE_KEY. Reading it now needs a passkey approval.', tone: 'amber', chip: 'Secrets' }],
    ['secret.unlocked', { name: 'STRIPE_KEY' }, robin, { text: 'unlocked the Prod secret STRIPE_KEY.', chip: 'Secrets' }],
    ['secret.lock_changed', { lock: 'off' }, robin, { text: 'unlocked Prod secrets. Reading them needs no approval.', chip: 'Prod, not locked' }],
    ['secret.lock_changed', { lock: 'all' }, robin, { text: 'locked Prod secrets. Reading one now needs a passkey approval.', chip: 'Prod, all secrets', tone: 'amber' }],
    ['secret.lock_changed', { lock: 'chosen' }, robin, { text: 'locked the chosen Prod secrets. Reading one now needs a passkey approval.', chip: 'Prod, chosen secrets', tone: 'amber' }],
    ['secret.asked', { owner: robin, environment: 'prod', every: false, count: 1 }, null, { text: "Robin's session asked for locked Prod secrets.", tone: 'amber', chip: 'Prod, 1 secret', bare: true }],
    ['secret.approved', { environment: 'prod', every: true }, robin, { text: 'approved Prod secrets for one session with a passkey.', tone: 'green', chip: 'Prod, all secrets' }],
    ['secret.denied', { environment: 'prod', count: 2 }, robin, { text: 'did not open Prod secrets for a session.', chip: 'Prod, 2 secrets' }],
    ['secret.denied', { environment: 'prod', count: 2 }, null, { text: 'A request for Prod secrets ended unanswered.', chip: 'Prod, 2 secrets', bare: true }],
    ['secret.revoked', { environment: 'prod', every: true }, robin, { text: "closed a session's approval for Prod secrets.", chip: 'Prod, all secrets' }],
    ['secret.revoked', { environment: 'prod', every: true }, null, { text: 'An approval for Prod secrets ended.', chip: 'Prod, all secrets', bare: true }],
    ['project.environment_changed', { setup_command: 'removed' }, robin, { text: 'removed the setup command.' }],
    ['project.environment_changed', { setup_minutes: 1 }, robin, { text: 'let a setup run for 1 minute.' }],
    ['project.environment_changed', { setup_command: 'changed', setup_minutes: 5, default_environment: 'preview' }, robin, { text: 'changed the setup command, let a setup run for 5 minutes and gave sessions Preview secrets by default.' }],
    ['project.environment_changed', { no_secrets: true, default_environment: null }, robin, { text: 'changed what sessions start with.' }],
  ])('%s %j', (kind, payload, actor, want) => {
    expect(describeProjectEvent({ kind, payload, actor: actor as never })).toEqual(want);
  });
});
