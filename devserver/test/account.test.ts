import { afterEach, describe, expect, it } from 'vitest';
import { accountState, deviceName } from '../src/store/account.ts';
import { DEMO_EMAIL, PASSWORD, startHarness, type Harness } from './helpers.ts';

let h: Harness;
afterEach(() => h?.close());

const CHROME = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36';

async function mails(to: string) {
  const { body } = await h.call('GET', '/dev/outbox');
  return (body as { to: string; subject: string; code?: string; link?: string }[]).filter((m) => m.to === to);
}

describe('profile, password and preferences', () => {
  it('renames, and refuses a blank name without changing anything', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    expect((await h.call('PATCH', '/v1/me', { token, body: { display_name: '  Robin H. ' } })).status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token })).body.user.display_name).toBe('Robin H.');
    const before = h.store.fingerprint();
    const blank = await h.call('PATCH', '/v1/me', { token, body: { display_name: '   ' } });
    expect(blank.status).toBe(400);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('holds to approve unless turned off, and says so in me', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const signUp = await h.call('POST', '/v1/auth/sign-up', {
      body: { email: 'new@dovrel.test', password: 'a good password', display_name: 'New', workspace_name: null, invite_token: null },
    });
    expect((await h.call('GET', '/v1/me', { token: signUp.body.token })).body.hold_to_approve).toBe(true);
    expect((await h.call('PATCH', '/v1/me/preferences', { token, body: { hold_to_approve: false } })).status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token })).body.hold_to_approve).toBe(false);
    expect((await h.call('PATCH', '/v1/me/preferences', { token, body: { hold_to_approve: 'no' } })).status).toBe(400);
  });

  it('changing the password needs the current one and ends every other sign-in', async () => {
    h = await startHarness({ sendsEmail: false });
    const token = await h.signIn(DEMO_EMAIL);
    const other = await h.signIn(DEMO_EMAIL);
    const wrong = await h.call('POST', '/v1/me/password', { token, body: { current: 'not it', new: 'brand new password' } });
    expect(wrong.status).toBe(400);
    const short = await h.call('POST', '/v1/me/password', { token, body: { current: PASSWORD, new: 'short' } });
    expect(short.status).toBe(400);
    h.clock.now += 3 * 86_400_000;
    const ok = await h.call('POST', '/v1/me/password', { token, body: { current: PASSWORD, new: 'brand new password' } });
    expect(ok.status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token: other })).status).toBe(401);
    const me = await h.call('GET', '/v1/me', { token });
    expect(me.body).toMatchObject({ has_password: true, password_set_at: new Date(h.clock.now).toISOString() });
    expect((await h.call('POST', '/v1/auth/sign-in', { body: { email: DEMO_EMAIL, password: 'brand new password' } })).status).toBe(200);
    expect(JSON.stringify(h.store.users.get(me.body.user.id))).not.toContain('brand new password');
  });

  it('a first password leaves the other sign-ins alone', async () => {
    h = await startHarness({ sendsEmail: false });
    const userId = h.ids().people.demo;
    h.store.users.get(userId)!.password_hash = null;
    const token = h.store.issueToken(userId);
    const other = h.store.issueToken(userId);
    expect((await h.call('GET', '/v1/me', { token })).body).toMatchObject({ has_password: false, password_set_at: null });
    const refused = await h.call('POST', '/v1/me/password', { token, body: { current: 'guess', new: 'first password' } });
    expect(refused.status).toBe(400);
    expect((await h.call('POST', '/v1/me/password', { token, body: { current: '', new: 'first password' } })).status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token: other })).status).toBe(200);
  });
});

describe('email', () => {
  it('a change needs a mailed code, waits for its link, and the link moves the account', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const noCode = await h.call('POST', '/v1/me/email', { token, body: { email: 'robin@new.test', password: '', code: '123456' } });
    expect(noCode.status).toBe(400);
    expect((await h.call('POST', '/v1/me/confirm-code', { token })).status).toBe(204);
    const code = (await mails(DEMO_EMAIL)).at(-1)!.code!;
    expect(code).toMatch(/^\d{6}$/);
    const taken = await h.call('POST', '/v1/me/email', { token, body: { email: 'maya@dovrel.test', password: '', code } });
    expect(taken.status).toBe(409);
    expect((await h.call('POST', '/v1/me/email', { token, body: { email: 'Robin@New.test', password: '', code } })).status).toBe(204);
    // The code is spent.
    expect((await h.call('POST', '/v1/me/email', { token, body: { email: 'robin@new.test', password: '', code } })).status).toBe(400);

    expect((await h.call('GET', '/v1/me', { token })).body).toMatchObject({ user: { email: DEMO_EMAIL }, email_waiting: { email: 'robin@new.test' } });
    expect((await h.call('POST', '/v1/me/email/again', { token })).status).toBe(204);
    const links = await mails('robin@new.test');
    expect(links).toHaveLength(2);
    const first = new URL(links[0].link!).searchParams.get('link')!;
    const second = new URL(links[1].link!).searchParams.get('link')!;
    // Sending again replaces the earlier link.
    expect((await h.call('POST', '/v1/auth/link', { body: { token: first, password: null } })).status).toBe(400);
    const opened = await h.call('POST', '/v1/auth/link', { body: { token: second, password: null } });
    expect(opened.body).toMatchObject({ kind: 'change', user: { email: 'robin@new.test' }, places: [] });
    expect((await h.call('GET', '/v1/me', { token })).body).toMatchObject({ user: { email: 'robin@new.test' }, email_waiting: null });
    expect((await mails(DEMO_EMAIL)).at(-1)!.subject).toBe('Your Dovrel Dore email changed');
  });

  it('a wrong code five times spends every code', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    await h.call('POST', '/v1/me/confirm-code', { token });
    const code = (await mails(DEMO_EMAIL)).at(-1)!.code!;
    const wrong = code === '000000' ? '111111' : '000000';
    for (let i = 0; i < 5; i++) {
      expect((await h.call('POST', '/v1/me/email', { token, body: { email: 'x@new.test', password: '', code: wrong } })).status).toBe(400);
    }
    expect((await h.call('POST', '/v1/me/email', { token, body: { email: 'x@new.test', password: '', code } })).status).toBe(400);
  });

  it('confirm links are sent again only to an unconfirmed address, and nothing is mailed without email', async () => {
    h = await startHarness();
    const signUp = await h.call('POST', '/v1/auth/sign-up', {
      body: { email: 'fresh@dovrel.test', password: 'a good password', display_name: 'Fresh', workspace_name: null, invite_token: null },
    });
    expect((await h.call('POST', '/v1/me/email/confirm', { token: signUp.body.token })).status).toBe(204);
    expect(await mails('fresh@dovrel.test')).toHaveLength(2);
    const demo = await h.signIn(DEMO_EMAIL);
    expect((await h.call('POST', '/v1/me/email/confirm', { token: demo })).status).toBe(400);
    await h.close();

    h = await startHarness({ sendsEmail: false });
    const token = await h.signIn(DEMO_EMAIL);
    for (const path of ['/v1/me/confirm-code', '/v1/me/email/again']) {
      expect((await h.call('POST', path, { token })).body.error.code).toBe('no_email');
    }
    expect(await mails(DEMO_EMAIL)).toHaveLength(0);
  });
});

describe('sign-ins', () => {
  it('lists sign-ins with this one first and its device, and ends another', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const other = await h.signIn(DEMO_EMAIL);
    const list = await h.call('GET', '/v1/me/sign-ins', { token, headers: { 'User-Agent': CHROME } });
    expect(list.body.sign_ins).toHaveLength(2);
    expect(list.body.sign_ins[0]).toMatchObject({ this_one: true, device: 'Chrome on Linux' });
    expect(list.body.sign_ins[1]).toMatchObject({ this_one: false, device: null });
    const otherId = list.body.sign_ins[1].id;

    // Someone else cannot end it.
    const maya = await h.signIn('maya@dovrel.test');
    expect((await h.call('DELETE', `/v1/me/sign-ins/${otherId}`, { token: maya })).status).toBe(404);

    expect((await h.call('DELETE', `/v1/me/sign-ins/${otherId}`, { token })).status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token: other })).status).toBe(401);
    expect((await h.call('GET', '/v1/me/sign-ins', { token })).body.sign_ins).toHaveLength(1);
  });
});

describe('API tokens', () => {
  it('the secret is answered once and kept only as a hash; it signs in, and one that only reads is refused changes', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const made = await h.call('POST', '/v1/me/api-tokens', { token, body: { name: 'Reader', read_only: true, days: 30 } });
    expect(made.status).toBe(201);
    const { secret } = made.body;
    expect(secret).toMatch(/^dvt_[A-Za-z0-9_-]{43}$/);
    expect(made.body.token).toMatchObject({ name: 'Reader', hint: secret.slice(-4), read_only: true, last_used_at: null });
    expect(Date.parse(made.body.token.expires_at) - h.clock.now).toBe(30 * 86_400_000);
    expect(JSON.stringify(accountState(h.store).apiTokens)).toContain(made.body.token.id);
    expect(JSON.stringify(accountState(h.store).apiTokens)).not.toContain(secret.slice(4));
    expect(JSON.stringify((await h.call('GET', '/v1/me/api-tokens', { token })).body)).not.toContain(secret);

    expect((await h.call('GET', '/v1/me', { token: secret })).body.user.email).toBe(DEMO_EMAIL);
    const change = await h.call('PATCH', '/v1/me', { token: secret, body: { display_name: 'Bot' } });
    expect(change.status).toBe(403);
    const listed = (await h.call('GET', '/v1/me/api-tokens', { token })).body.tokens;
    expect(listed).toHaveLength(1);
    expect(listed[0].last_used_at).not.toBeNull();

    h.clock.now += 31 * 86_400_000;
    expect((await h.call('GET', '/v1/me', { token: secret })).status).toBe(401);
  });

  it('a token that may change does, one without days never ends, and removed ones stop working', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const made = await h.call('POST', '/v1/me/api-tokens', { token, body: { name: 'Writer', read_only: false } });
    expect(made.body.token.expires_at).toBeNull();
    const secret = made.body.secret;
    expect((await h.call('PATCH', '/v1/me', { token: secret, body: { display_name: 'Robin' } })).status).toBe(204);
    const maya = await h.signIn('maya@dovrel.test');
    expect((await h.call('DELETE', `/v1/me/api-tokens/${made.body.token.id}`, { token: maya })).status).toBe(404);
    expect((await h.call('DELETE', `/v1/me/api-tokens/${made.body.token.id}`, { token })).status).toBe(204);
    expect((await h.call('GET', '/v1/me', { token: secret })).status).toBe(401);
  });

  it.each([
    [{ name: '', read_only: true }],
    [{ name: 'x'.repeat(61), read_only: true }],
    [{ name: 'ok', read_only: 'yes' }],
    [{ name: 'ok', read_only: true, days: 45 }],
  ])('refuses %j and changes nothing', async (body) => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const before = JSON.stringify((await h.call('GET', '/v1/me/api-tokens', { token })).body);
    expect((await h.call('POST', '/v1/me/api-tokens', { token, body })).status).toBe(400);
    expect(JSON.stringify((await h.call('GET', '/v1/me/api-tokens', { token })).body)).toBe(before);
  });
});

describe('notices', () => {
  it('reads defaults, keeps the kinds in order, and refuses unknown kinds', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    const first = await h.call('GET', '/v1/me/notices', { token });
    expect(first.body).toEqual({
      email: ['approvals', 'secrets', 'questions', 'mentions', 'direct'],
      email_to: DEMO_EMAIL,
      email_confirmed: true,
      sends_email: true,
    });
    const changed = await h.call('PUT', '/v1/me/notices', { token, body: { email: ['direct', 'ready', 'direct'] } });
    expect(changed.body.email).toEqual(['ready', 'direct']);
    expect((await h.call('PUT', '/v1/me/notices', { token, body: { email: ['spam'] } })).status).toBe(400);
    expect((await h.call('GET', '/v1/me/notices', { token })).body.email).toEqual(['ready', 'direct']);
  });

  it('a reset forgets what the account pages kept', async () => {
    h = await startHarness();
    const token = await h.signIn(DEMO_EMAIL);
    await h.call('PUT', '/v1/me/notices', { token, body: { email: [] } });
    await h.call('POST', '/v1/me/api-tokens', { token, body: { name: 'x', read_only: true } });
    await h.call('POST', '/dev/reset');
    const again = await h.signIn(DEMO_EMAIL);
    expect((await h.call('GET', '/v1/me/notices', { token: again })).body.email).toHaveLength(5);
    expect((await h.call('GET', '/v1/me/api-tokens', { token: again })).body.tokens).toEqual([]);
  });
});

describe('device names', () => {
  it.each([
    [CHROME, 'Chrome on Linux'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15', 'Desktop app on Linux'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15', 'Safari on macOS'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:128.0) Gecko/20100101 Firefox/128.0', 'Firefox on Windows'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36 Edg/140.0', 'Edge on Windows'],
    ['node', null],
    [undefined, null],
  ])('%s is %s', (agent, name) => {
    expect(deviceName(agent)).toBe(name);
  });
});
