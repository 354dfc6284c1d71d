import { describe, expect, it } from 'vitest';
import { sessionSecretsChange, sessionSecretsHint, parseEnvironment, runsEmptyText, setupSave, tookText } from './environment.ts';
import { endsIn, lastUsedTip, lockChoices, loosens, parseSecrets, requestCounts, secretName, type ProdLock } from './secrets.ts';

describe('the Secrets page rules', () => {
  it.each([
    ['stripe-key', 'STRIPE_KEY'],
    ['db url 2', 'DB_URL_2'],
    ['ÄPFEL', '_PFEL'],
    ['x'.repeat(140), 'X'.repeat(128)],
  ])('turns a typed name %s into %s', (typed, want) => {
    expect(secretName(typed)).toBe(want);
  });

  it.each<[ProdLock, ProdLock, boolean]>([
    ['chosen', 'all', false],
    ['off', 'chosen', false],
    ['all', 'chosen', true],
    ['chosen', 'off', true],
    ['all', 'off', true],
  ])('moving the lock from %s to %s asks for a passkey: %s', (from, to, want) => {
    expect(loosens(from, to)).toBe(want);
  });

  const model = parseSecrets({
    prod_lock: 'chosen',
    may_approve: true,
    available: true,
    secrets: [
      { name: 'A', environment: 'prod', locked: true, picked: true, rotated: false, last_used: null },
      { name: 'B', environment: 'prod', locked: false, picked: false, rotated: true, last_used: null },
      { name: 'C', environment: 'dev', locked: false, picked: false, rotated: false, last_used: { session_id: 's1', owner: { id: 'u', display_name: 'Maya Chen' }, at: '2026-12-18T10:00:00Z' } },
    ],
    requests: [
      { id: 'r1', state: 'asking', environment: 'prod', names: ['A'], every: false },
      { id: 'r2', state: 'approved', environment: 'prod', names: ['A', 'B'], every: true, ends_at: '2026-12-18T11:00:00Z' },
    ],
  });

  it('reads the answer and words the lock, the tips and the requests', () => {
    expect(lockChoices(model.secrets).map((c) => c.note)).toEqual(['The default. 2 Prod secrets.', '1 picked.', 'Loosening asks for a passkey.']);
    expect(model.secrets.map((s) => lastUsedTip(s, Date.parse('2026-12-18T10:30:00Z')))).toEqual(['Not used yet', 'Not used since the change', "Last used by Maya's session, 30 min ago"]);
    expect(requestCounts(model.requests)).toBe('1 asking · 1 open');
    const at = Date.parse('2026-12-18T11:00:00Z');
    expect([endsIn(model.requests[1].endsAt, at - 30_000), endsIn(model.requests[1].endsAt, at - 5 * 60_000)]).toEqual(['ends in under a minute', 'ends in 5 min']);
    expect(parseSecrets({ available: false }).available).toBe(false);
  });
});

describe('the Environment page rules', () => {
  it.each([
    ['', '', null],
    ['npm ci', 'npm ci', null],
    ['', 'npm ci', { setup_command: 'npm ci', toast: 'Setup command saved' }],
    ['npm ci', '  ', { setup_command: '', toast: 'Setup command removed' }],
  ])('saving the setup box from %j to %j', (before, draft, want) => {
    expect(setupSave(before, draft)).toEqual(want);
  });

  it('words the session secrets, the runs and how long they took', () => {
    const m = parseEnvironment({ setup_command: '', setup_minutes: 10, default_environment: 'preview', no_secrets: false, default_secrets: 1 });
    expect(sessionSecretsHint(m)).toBe('1 Preview secret today.');
    expect(sessionSecretsHint({ ...m, noSecrets: true })).toBe('New sessions get no secrets.');
    expect(sessionSecretsHint({ ...m, defaultEnvironment: 'dev', defaultSecrets: 3 })).toBe('3 Dev secrets today.');
    expect(sessionSecretsChange('none')).toEqual({ no_secrets: true });
    expect(sessionSecretsChange('dev')).toEqual({ no_secrets: false, default_environment: 'dev' });
    expect(runsEmptyText(m)).toBe('There is no setup command, so sessions start without one.');
    expect(runsEmptyText({ ...m, setupCommand: 'npm ci' })).toBe('No session has run the setup yet.');
    expect([tookText(12.4), tookText(59), tookText(90), tookText(150)]).toEqual(['12 s', '59 s', '2 min', '3 min']);
  });
});
