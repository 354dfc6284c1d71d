import { afterEach, describe, expect, it } from 'vitest';
import { FLAG_UP, SoftAuthenticator, type Options } from './soft-authenticator.ts';
import { DEMO_EMAIL, PASSWORD, startHarness, type Harness } from './helpers.ts';

const ORIGIN = 'http://localhost:5173';
const APPROVE = { type: 'approve', request_id: 'sr_1' } as const;

let h: Harness;
afterEach(async () => {
  await h?.close();
});

async function setup(sendsEmail = false) {
  h = await startHarness({ sendsEmail });
  const token = await h.signIn(DEMO_EMAIL);
  const call = (method: string, path: string, body?: unknown, origin = ORIGIN) =>
    h.call(method, path, { token, body, headers: { Origin: origin } });
  const options = async (action: object, origin = ORIGIN): Promise<Options & Record<string, unknown>> => {
    const res = await call('POST', '/v1/me/passkeys/options', { action }, origin);
    expect(res.status).toBe(200);
    return res.body;
  };
  const register = async (auth: SoftAuthenticator, proof = { password: PASSWORD, code: '' }) =>
    call('POST', '/v1/me/passkeys', { ...auth.register(await options({ type: 'register' }), ORIGIN), ...proof });
  const check = (action: object, passkey: object) => call('POST', '/dev/passkeys/check', { action, passkey });
  return { token, call, options, register, check };
}

describe('passkeys', () => {
  it('registers a passkey and approves with it, recording both uses', async () => {
    const { options, register, check, call } = await setup();
    const auth = new SoftAuthenticator();
    const first = await options({ type: 'register' });
    expect(first).toMatchObject({ rp_id: 'localhost', rp_name: 'Dovrel Dore', user_name: DEMO_EMAIL, algorithms: [-7, -257], credentials: [] });
    expect(first.challenge).toMatch(/^[A-Za-z0-9_-]{43}$/);

    const added = await register(auth);
    expect(added.status).toBe(200);
    expect(added.body.id).toMatch(/^pk_/);

    const asked = await options(APPROVE);
    expect(asked.credentials).toEqual([auth.id]);
    const approved = await check(APPROVE, auth.answer(asked, ORIGIN));
    expect(approved.status).toBe(200);

    const list = await call('GET', '/v1/me/passkeys');
    expect(list.body.passkeys).toHaveLength(1);
    expect(list.body.passkeys[0]).toMatchObject({ id: added.body.id, last_use: { kind: 'approved' } });
    expect(list.body.uses.map((u: { kind: string }) => u.kind)).toEqual(['approved', 'added']);

    expect((await h.call('POST', '/dev/reset')).status).toBe(204);
    expect(h.store.passkeys.passkeys).toEqual([]);
    expect(h.store.passkeys.challenges.size).toBe(0);
  });

  it('takes the rp id from the page host and refuses pages it does not serve', async () => {
    const { options, call } = await setup();
    expect((await options({ type: 'register' }, 'http://127.0.0.1:8787')).rp_id).toBe('127.0.0.1');
    const refused = await call('POST', '/v1/me/passkeys/options', { action: { type: 'register' } }, 'https://evil.example');
    // Changes from pages of other sites are refused before any family sees them.
    expect(refused.status).toBe(403);
    expect((await call('POST', '/v1/me/passkeys/options', { action: { type: 'drop' } })).status).toBe(400);
  });

  it.each([
    ['a wrong password', async (s: Awaited<ReturnType<typeof setup>>, a: SoftAuthenticator) => s.register(a, { password: 'nope-nope', code: '' })],
    [
      'no user verification',
      async (s: Awaited<ReturnType<typeof setup>>, a: SoftAuthenticator) =>
        s.call('POST', '/v1/me/passkeys', { ...a.register(await s.options({ type: 'register' }), ORIGIN, FLAG_UP), password: PASSWORD, code: '' }),
    ],
    [
      'another origin in the client data',
      async (s: Awaited<ReturnType<typeof setup>>, a: SoftAuthenticator) =>
        s.call('POST', '/v1/me/passkeys', { ...a.register(await s.options({ type: 'register' }), 'http://localhost:9999'), password: PASSWORD, code: '' }),
    ],
    [
      'a challenge made for an approval',
      async (s: Awaited<ReturnType<typeof setup>>, a: SoftAuthenticator) =>
        s.call('POST', '/v1/me/passkeys', { ...a.register(await s.options(APPROVE), ORIGIN), password: PASSWORD, code: '' }),
    ],
  ])('refuses a registration with %s', async (_name, attempt) => {
    const s = await setup();
    const res = await attempt(s, new SoftAuthenticator());
    expect(res.status).toBe(400);
    expect((await s.call('GET', '/v1/me/passkeys')).body.passkeys).toEqual([]);
  });

  it('refuses answers that do not hold, and never takes a challenge twice', async () => {
    const s = await setup();
    const auth = new SoftAuthenticator();
    expect((await s.register(auth)).status).toBe(200);
    const stranger = new SoftAuthenticator();

    const cases: [string, () => Promise<{ status: number }>][] = [
      ['signed by another key', async () => s.check(APPROVE, auth.answer(await s.options(APPROVE), ORIGIN, undefined, stranger))],
      ['without user verification', async () => s.check(APPROVE, auth.answer(await s.options(APPROVE), ORIGIN, FLAG_UP))],
      ['for another action', async () => s.check({ type: 'approve', request_id: 'sr_2' }, auth.answer(await s.options(APPROVE), ORIGIN))],
      ['from another origin', async () => s.check(APPROVE, auth.answer(await s.options(APPROVE), 'http://localhost:1'))],
      ['with an unknown passkey', async () => s.check(APPROVE, stranger.answer(await s.options(APPROVE), ORIGIN))],
    ];
    for (const [name, attempt] of cases) {
      expect((await attempt()).status, name).toBe(400);
    }

    const asked = await s.options(APPROVE);
    const answer = auth.answer(asked, ORIGIN);
    expect((await s.check(APPROVE, answer)).status).toBe(200);
    expect((await s.check(APPROVE, answer)).status).toBe(400);
  });

  it('asks for the emailed code on a server that sends email', async () => {
    const s = await setup(true);
    const auth = new SoftAuthenticator();
    expect((await s.register(auth, { password: '', code: '000000' })).status).toBe(400);
    expect((await s.call('POST', '/v1/me/confirm-code')).status).toBeLessThan(300);
    const code = h.store.outbox.filter((m) => m.to === DEMO_EMAIL).at(-1)?.code;
    expect(code).toMatch(/^\d{6}$/);
    expect((await s.register(auth, { password: '', code: code! })).status).toBe(200);
  });

  it('removes only the passkeys of the person asking', async () => {
    const s = await setup();
    const auth = new SoftAuthenticator();
    const { id } = (await s.register(auth)).body;
    const other = await h.signIn([...h.store.users.values()].find((u) => u.email !== DEMO_EMAIL)!.email);
    expect((await h.call('DELETE', `/v1/me/passkeys/${id}`, { token: other })).status).toBe(404);
    expect((await s.call('DELETE', `/v1/me/passkeys/${id}`)).status).toBe(204);
    expect((await s.options(APPROVE)).credentials).toEqual([]);
  });
});

describe('hand-off codes', () => {
  it('open one short sign-in, once, for two minutes', async () => {
    const s = await setup();
    const made = await s.call('POST', '/v1/me/handoff');
    expect(made.status).toBe(200);
    const redeem = (code: string) => h.call('POST', '/v1/auth/handoff', { body: { code } });
    const first = await redeem(made.body.code);
    expect(first.status).toBe(200);
    const me = await h.call('GET', '/v1/me', { token: first.body.token });
    expect(me.body.user.email).toBe(DEMO_EMAIL);
    expect((await redeem(made.body.code)).status).toBe(400);

    const late = (await s.call('POST', '/v1/me/handoff')).body.code;
    h.clock.now += 2 * 60 * 1000 + 1;
    expect((await redeem(late)).status).toBe(400);
    expect((await redeem('made-up')).status).toBe(400);
  });
});
