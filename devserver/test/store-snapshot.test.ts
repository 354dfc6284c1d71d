import { describe, expect, it } from 'vitest';
import { issueToken, userByEmail, userForToken } from '../src/store/auth.ts';
import { registeredDomains } from '../src/store/core.ts';
import { DEMO_EMAIL, seedFor } from '../src/store/seed.ts';
import { DOMAINS, Store } from '../src/store/store.ts';
import { startHarness } from './helpers.ts';

describe('store snapshots', () => {
  it('every domain is in the store, once', () => {
    expect(new Set(DOMAINS.map((d) => d.name)).size).toBe(DOMAINS.length);
    expect(registeredDomains().map((d) => d.name).sort()).toEqual(DOMAINS.map((d) => d.name).sort());
  });

  it('a snapshot taken through JSON gives back the same store, sign-ins and passkey bytes included', async () => {
    const h = await startHarness();
    try {
      // Some of everything: a sign-in, a machine with a session, a mail, an API token.
      const token = await h.signIn(DEMO_EMAIL);
      await h.call('POST', '/v1/me/api-tokens', { token, body: { name: 'ci', read_only: true } });
      await h.call('POST', '/v1/auth/email', { body: { email: 'new@dovrel.test' } });
      h.store.passkeys.passkeys.push({
        id: 'pk_1', user_id: 'u', name: 'x', credential_id: 'c', public_key: new Uint8Array([1, 2, 255]),
        counter: 0, transports: [], created_at: '', last_used_at: null, last_use: null,
      });
      const text = JSON.stringify(h.store.snapshot());
      const copy = new Store({ seed: seedFor('empty') });
      copy.restore(JSON.parse(text));
      expect(copy.fingerprint()).toBe(h.store.fingerprint());
      expect(copy.passkeys.passkeys[0].public_key).toEqual(new Uint8Array([1, 2, 255]));
      expect(userForToken(copy, token)?.email).toBe(DEMO_EMAIL);
      // The copy goes its own way.
      issueToken(copy, userByEmail(copy, DEMO_EMAIL)!.id);
      expect(copy.fingerprint()).not.toBe(h.store.fingerprint());
    } finally {
      await h.close();
    }
  });

  it('a reset starts every domain afresh from the seed', () => {
    const store = new Store({ seed: seedFor('demo', 'a-password-1') });
    const sizes = () => JSON.stringify(JSON.parse(store.fingerprint(), (_k, v: unknown) => (Array.isArray(v) ? v.length : v)));
    const seeded = sizes();
    issueToken(store, userByEmail(store, DEMO_EMAIL)!.id);
    store.outbox.push({ to: DEMO_EMAIL, subject: 's', text: 't', sent_at: '' });
    expect(sizes()).not.toBe(seeded);
    store.reset();
    expect(sizes()).toBe(seeded);
  });
});
