import { describe, expect, it } from 'vitest';
import { lastAnsweredFor, passkeysFoot, removePasskeyText, useSentence } from './passkey-texts';
import type { PasskeyRecord, PasskeyUse } from './records';

const now = Date.parse('2026-06-20T12:00:00Z');
const at = '2026-06-20T11:00:00Z';
const use = (fields: Partial<PasskeyUse>): PasskeyUse => ({ kind: 'approved', at, ...fields });
const key = (id: string, name: string, fields: Partial<PasskeyRecord> = {}): PasskeyRecord => ({
  id,
  name,
  created_at: '2026-01-02T10:00:00Z',
  last_used_at: null,
  last_use: null,
  ...fields,
});

describe('recent use sentences', () => {
  it.each([
    [use({ session: 'Fix login', project: 'Storefront' }), 'Approved Prod secrets for Fix login in Storefront'],
    [use({ session: { name: 'Deploy' }, project: { name: 'Ops' } }), 'Approved Prod secrets for Deploy in Ops'],
    [use({ session: null, project: 'Ops' }), 'Approved Prod secrets for a session in Ops'],
    [use({ kind: 'unlocked', detail: 'STRIPE_KEY' }), 'Unlocked STRIPE_KEY'],
    [use({ kind: 'unlocked' }), 'Unlocked a Prod secret'],
    [use({ kind: 'loosened', detail: 'off' }), 'Changed the lock to none'],
    [use({ kind: 'loosened', detail: 'chosen' }), 'Changed the lock to the ones I pick'],
    [use({ kind: 'loosened', detail: 'all' }), 'Changed the lock to all of them'],
    [use({ kind: 'loosened', detail: 'weekly' }), 'Changed the lock to weekly'],
    [use({ kind: 'loosened' }), 'Changed the lock to another'],
    [use({ kind: 'added', passkey: 'MacBook' }), 'Added MacBook'],
    [use({ kind: 'loosened', hidden: true, detail: 'off' }), 'Changed a lock in a project you can no longer open'],
    [use({ kind: 'approved', hidden: true, session: 'x' }), 'Approved for a session you can no longer open'],
  ])('%j reads "%s"', (u, text) => {
    expect(useSentence(u)).toBe(text);
  });
});

describe('last answered for', () => {
  it.each([
    [key('a', 'A', { last_use: use({ session: 'Fix login' }) }), 'Fix login · 1 h ago'],
    [key('a', 'A', { last_use: use({}) }), 'Prod secrets · 1 h ago'],
    [key('a', 'A', { last_use: use({ kind: 'unlocked', detail: 'DB_URL' }) }), 'Unlocking DB_URL · 1 h ago'],
    [key('a', 'A', { last_use: use({ kind: 'unlocked' }) }), 'Unlocking a secret · 1 h ago'],
    [key('a', 'A', { last_use: use({ kind: 'loosened' }) }), 'Loosening the lock · 1 h ago'],
    [key('a', 'A', { last_use: use({ hidden: true }) }), 'A session you can no longer open · 1 h ago'],
    [key('a', 'A', { last_used_at: '2026-06-10T12:00:00Z' }), 'Used · Jun 10, 2026'],
    [key('a', 'A'), 'Not used yet'],
  ])('%#: "%s"', (passkey, text) => {
    expect(lastAnsweredFor(passkey, now)).toBe(text);
  });
});

describe('remove text', () => {
  const a = key('a', 'Laptop');
  const b = key('b', 'Phone');
  const c = key('c', 'Key');
  it.each([
    [[a], true, 'It stops answering for you at once. It is your only passkey. You will not be able to approve Prod secrets until you add one.'],
    [[a], false, 'It stops answering for you at once. It is your only passkey.'],
    [[a, b], true, 'It stops answering for you at once. You keep 1 other passkey, Phone, so you can still approve.'],
    [[a, b], false, 'It stops answering for you at once. You keep 1 other passkey, Phone.'],
    [[a, b, c], false, 'It stops answering for you at once. You keep 2 other passkeys.'],
    [[a, b, c], true, 'It stops answering for you at once. You keep 2 other passkeys, so you can still approve.'],
  ])('%#', (all, admin, text) => {
    expect(removePasskeyText(a, all, admin)).toBe(text);
  });
});

it('the foot names how adding is proved and the host', () => {
  expect(passkeysFoot(true, 'dore.example.com')).toBe(
    'Adding one asks for a code we email you. They work only at this server’s own address, dore.example.com.',
  );
  expect(passkeysFoot(false, 'localhost')).toBe(
    'Adding one asks for your password. They work only at this server’s own address, localhost.',
  );
});
