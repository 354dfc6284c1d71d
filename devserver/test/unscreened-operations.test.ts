import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, type TestRunner } from './runner-support.ts';

// Operations of the server contract that no screen calls yet.

let h: Harness;
let robin: string;
beforeAll(async () => {
  h = await startHarness();
  robin = await h.signIn(DEMO_EMAIL);
});
afterAll(() => h.close());

const mailsTo = (to: string) => h.store.outbox.filter((m) => m.to === to);

describe('sendSignInLink', () => {
  it('mails a sign-in link and code to an account, and the same answer without mail to any other address', async () => {
    const res = await h.call('POST', '/v1/auth/sign-in-link', { body: { email: 'Maya@dovrel.test' } });
    expect(res.status).toBe(204);
    const mail = mailsTo('maya@dovrel.test').at(-1)!;
    expect(mail.subject).toBe('Your Dovrel Dore sign-in link');
    const signedIn = await h.call('POST', '/v1/auth/code', { body: { email: 'maya@dovrel.test', code: mail.code } });
    expect(signedIn.status).toBe(200);
    expect(signedIn.body.kind).toBe('sign_in');

    const users = h.store.users.size;
    expect((await h.call('POST', '/v1/auth/sign-in-link', { body: { email: 'stranger@dovrel.test' } })).status).toBe(204);
    expect(mailsTo('stranger@dovrel.test')).toEqual([]);
    expect(h.store.users.size).toBe(users);
    expect((await h.call('POST', '/v1/auth/sign-in-link', { body: { email: 'not an address' } })).status).toBe(400);
  });

  it('asks no more than three in 15 minutes, and is refused by a server that sends no email', async () => {
    for (let i = 0; i < 3; i++) expect((await h.call('POST', '/v1/auth/sign-in-link', { body: { email: 'priya@dovrel.test' } })).status).toBe(204);
    const fourth = await h.call('POST', '/v1/auth/sign-in-link', { body: { email: 'priya@dovrel.test' } });
    expect(fourth.status).toBe(429);
    expect(fourth.body.error.message).toBe('You asked for 3 links in 15 minutes. Wait a few minutes, then ask again.');
    const quiet = await startHarness({ sendsEmail: false });
    try {
      const res = await quiet.call('POST', '/v1/auth/sign-in-link', { body: { email: DEMO_EMAIL } });
      expect(res.status).toBe(400);
      expect(res.body.error.code).toBe('no_email');
    } finally {
      await quiet.close();
    }
  });
});

describe('oauthRedeem', () => {
  it('signs in once with a provider’s code; a spent, made-up or old code is refused', async () => {
    const { code } = (await h.call('POST', '/dev/oauth-code', { body: { email: 'tomas@dovrel.test' } })).body;
    const redeemed = await h.call('POST', '/v1/auth/oauth/redeem', { body: { code } });
    expect(redeemed.status).toBe(200);
    expect((await h.call('GET', '/v1/me', { token: redeemed.body.token })).body.user.email).toBe('tomas@dovrel.test');
    const old = (await h.call('POST', '/dev/oauth-code', { body: { email: 'tomas@dovrel.test' } })).body.code;
    h.clock.now += 2 * 60 * 1000;
    for (const again of [code, 'made-up', old]) {
      const res = await h.call('POST', '/v1/auth/oauth/redeem', { body: { code: again } });
      expect(res.status).toBe(400);
      expect(res.body.error).toEqual({ code: 'oauth_spent', message: 'This sign-in did not finish, or it was used already. Sign in again.' });
    }
    expect(h.store.fingerprint()).not.toContain(code);
  });

  it('a provider button comes back to the app’s page with the reason, and to no other address', async () => {
    const back = 'http://localhost:5173/sign-in?email=x';
    const res = await fetch(`${h.base}/v1/auth/oauth/github?return_to=${encodeURIComponent(back)}`, { redirect: 'manual' });
    expect(res.status).toBe(302);
    const location = new URL(res.headers.get('location')!);
    expect(`${location.origin}${location.pathname}${location.search}`).toBe(back);
    expect(new URLSearchParams(location.hash.slice(1)).get('dovrel_oauth_error')).toBe('This server does not sign in with that provider.');
    const elsewhere = await fetch(`${h.base}/v1/auth/oauth/github?return_to=${encodeURIComponent('https://evil.example/x')}`, { redirect: 'manual' });
    expect(elsewhere.status).toBe(400);
    expect((await elsewhere.json()).error.code).toBe('bad_request');
  });
});

describe('registerDevice and forgetDevice', () => {
  it('keep one push device per sign-in, its token only hashed, and forget it when the sign-in ends', async () => {
    const token = await h.signIn(DEMO_EMAIL);
    const push = 'ExponentPushToken[abcdefghijklmnop]';
    expect((await h.call('POST', '/v1/me/device', { token, body: { push_token: push, platform: 'ios', name: 'Robin’s phone' } })).status).toBe(204);
    const devices = () => [...h.store.account.pushDevices.values()];
    expect(devices()).toHaveLength(1);
    expect(devices()[0]).toMatchObject({ platform: 'ios', name: 'Robin’s phone' });
    expect(h.store.fingerprint()).not.toContain(push);
    // Registering again replaces it.
    await h.call('POST', '/v1/me/device', { token, body: { push_token: `${push}2`, platform: null, name: null } });
    expect(devices()).toHaveLength(1);
    expect((await h.call('DELETE', '/v1/me/device', { token })).status).toBe(204);
    expect((await h.call('DELETE', '/v1/me/device', { token })).status).toBe(204);
    expect(devices()).toHaveLength(0);

    await h.call('POST', '/v1/me/device', { token, body: { push_token: push, platform: 'android', name: null } });
    expect((await h.call('POST', '/v1/auth/sign-out', { token })).status).toBe(204);
    expect(devices()).toHaveLength(0);
  });

  it('refuse a body without a push token, and a caller without a sign-in', async () => {
    const before = h.store.fingerprint();
    expect((await h.call('POST', '/v1/me/device', { token: robin, body: { platform: 'ios' } })).status).toBe(400);
    expect((await h.call('POST', '/v1/me/device', { body: { push_token: 'x', platform: null, name: null } })).status).toBe(401);
    expect((await h.call('DELETE', '/v1/me/device')).status).toBe(401);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('mailInstaller', () => {
  it('mails the person how to build and join the runner, without a join token', async () => {
    expect((await h.call('POST', '/v1/machines/installer/mail', { token: robin })).status).toBe(204);
    const mail = mailsTo(DEMO_EMAIL).at(-1)!;
    expect(mail.subject).toBe('Add a machine to Dovrel Dore');
    const installer = (await h.call('GET', '/v1/machines/installer', { token: robin })).body;
    expect(mail.text).toContain(installer.build);
    expect(mail.text).not.toMatch(/machine join/);
    expect((await h.call('POST', '/v1/machines/installer/mail')).status).toBe(401);
  });
});

describe('sharedBranches', () => {
  let box: TestRunner;
  beforeAll(async () => {
    box = await joinRunner(h, DEMO_EMAIL);
  });
  afterAll(() => box.remove());

  it('lists the branches of a shared folder, and the one checked out', async () => {
    execFileSync('git', ['branch', 'feature/search'], { cwd: box.repo });
    const path = `/v1/machines/${box.machineId}/branches?folder=${encodeURIComponent(box.repo)}`;
    const res = await h.call('GET', path, { token: robin });
    expect(res.status).toBe(200);
    expect(res.body).toEqual({ folder: box.repo, branches: ['feature/search', 'main'], current: 'main' });
  });

  it('only for the owner, and only in a folder it shares', async () => {
    const maya = await h.signIn('maya@dovrel.test');
    const path = (folder: string) => `/v1/machines/${box.machineId}/branches?folder=${encodeURIComponent(folder)}`;
    expect((await h.call('GET', path(box.repo), { token: maya })).status).toBe(404);
    const unshared = await h.call('GET', path('/etc'), { token: robin });
    expect(unshared.status).toBe(400);
    expect(unshared.body.error.message).toBe('Test box does not share that folder.');
  });
});
