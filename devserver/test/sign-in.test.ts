import { afterEach, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, PASSWORD, startHarness, type Harness } from './helpers.ts';

let h: Harness;
afterEach(() => h?.close());

async function lastMail(to: string) {
  const { body } = await h.call('GET', '/dev/outbox');
  const mails = body.filter((m: { to: string }) => m.to === to);
  return mails.at(-1);
}

const linkToken = (link: string) => new URL(link).searchParams.get('link')!;

describe('password sign-in and sign-up', () => {
  it('signs in with the demo password and loads me', async () => {
    h = await startHarness();
    const signIn = await h.call('POST', '/v1/auth/sign-in', { body: { email: 'Demo@Dovrel.test', password: PASSWORD } });
    expect(signIn.status).toBe(200);
    expect(signIn.body.token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    const me = await h.call('GET', '/v1/me', { token: signIn.body.token });
    expect(me.body).toMatchObject({
      user: { email: DEMO_EMAIL, display_name: 'Robin Hale' },
      workspaces: [{ name: 'Northwind Labs', slug: 'northwind-labs', role: 'admin', member_count: 5 }],
      sends_email: true,
      has_password: true,
      email_confirmed: true,
    });
    // Only a hash of the token is kept.
    expect(h.store.fingerprint()).not.toContain(signIn.body.token);
  });

  it('signs up, mails a confirmation link, and the link confirms the address', async () => {
    h = await startHarness();
    const res = await h.call('POST', '/v1/auth/sign-up', {
      body: { email: 'ines@dovrel.test', password: 'a good password', display_name: 'Inês Duarte', workspace_name: 'Duarte & Co', invite_token: null },
    });
    expect(res.status).toBe(200);
    let me = await h.call('GET', '/v1/me', { token: res.body.token });
    expect(me.body.email_confirmed).toBe(false);
    expect(me.body.workspaces).toMatchObject([{ name: 'Duarte & Co', slug: 'duarte-co', role: 'admin', member_count: 1 }]);
    const mail = await lastMail('ines@dovrel.test');
    expect(mail.subject).toBe('Confirm your email for Dovrel Dore');
    expect(mail.link).toMatch(new RegExp(`^${h.base}/sign-in\\?link=`));
    const opened = await h.call('POST', '/v1/auth/link', { body: { token: linkToken(mail.link), password: null } });
    expect(opened.body).toMatchObject({ kind: 'verify', user: { email: 'ines@dovrel.test' }, places: [] });
    me = await h.call('GET', '/v1/me', { token: res.body.token });
    expect(me.body.email_confirmed).toBe(true);
  });

  it('without email, a sign-up joins the invites of its address at once', async () => {
    h = await startHarness({ sendsEmail: false });
    const { workspace, storefront } = h.ids();
    const maya = await h.signIn('maya@dovrel.test');
    const added = await h.call('POST', `/v1/workspaces/${workspace}/members`, {
      token: maya,
      body: { email: 'sam@dovrel.test', role: 'member', project_id: storefront },
    });
    expect(added.body).toEqual({ member: null, emailed: false });
    expect((await h.call('GET', '/v1/info')).body.sends_email).toBe(false);
    const email = await h.call('POST', '/v1/auth/email', { body: { email: 'sam@dovrel.test' } });
    expect(email).toMatchObject({ status: 400, body: { error: { code: 'no_email' } } });
    const res = await h.call('POST', '/v1/auth/sign-up', {
      body: { email: 'sam@dovrel.test', password: 'sam password', display_name: 'Sam', workspace_name: null, invite_token: null },
    });
    const me = await h.call('GET', '/v1/me', { token: res.body.token });
    expect(me.body.workspaces.map((w: { name: string }) => w.name)).toEqual(['Northwind Labs']);
    const events = await h.call('GET', `/v1/projects/${storefront}/events?limit=1`, { token: res.body.token });
    expect(events.body.events[0]).toMatchObject({ kind: 'project.person_added', actor: { display_name: 'Maya Lindqvist' }, payload: { person: { display_name: 'Sam' } } });
    expect((await h.call('GET', '/dev/outbox')).body).toEqual([]);
  });
});

describe('email links and codes', () => {
  it('mails a link and a 6-digit code; the code signs in once and spends the link too', async () => {
    h = await startHarness();
    expect((await h.call('POST', '/v1/auth/email', { body: { email: DEMO_EMAIL } })).status).toBe(204);
    const mail = await lastMail(DEMO_EMAIL);
    expect(mail.code).toMatch(/^\d{6}$/);
    expect(mail.text).toContain(mail.link);
    expect(mail.text).toContain(`${mail.code.slice(0, 3)} ${mail.code.slice(3)}`);
    const about = await h.call('POST', '/v1/auth/link/about', { body: { token: linkToken(mail.link) } });
    expect(about.body).toEqual({ email: DEMO_EMAIL, invite: null });

    const res = await h.call('POST', '/v1/auth/code', { body: { email: DEMO_EMAIL, code: mail.code } });
    expect(res.status).toBe(200);
    expect(res.body).toMatchObject({ kind: 'sign_in', user: { email: DEMO_EMAIL }, places: [] });
    expect((await h.call('GET', '/v1/me', { token: res.body.token })).status).toBe(200);

    const again = await h.call('POST', '/v1/auth/code', { body: { email: DEMO_EMAIL, code: mail.code } });
    expect(again).toMatchObject({ status: 400, body: { error: { code: 'code_wrong' } } });
    const link = await h.call('POST', '/v1/auth/link', { body: { token: linkToken(mail.link), password: null } });
    expect(link).toMatchObject({ status: 400, body: { error: { code: 'link_spent' } } });
  });

  it('a link for a new address makes the account', async () => {
    h = await startHarness();
    await h.call('POST', '/v1/auth/email', { body: { email: 'lea@dovrel.test' } });
    const mail = await lastMail('lea@dovrel.test');
    expect(mail.subject).toBe('Your link to make a Dovrel Dore account');
    const res = await h.call('POST', '/v1/auth/link', { body: { token: linkToken(mail.link), password: null } });
    expect(res.body).toMatchObject({ kind: 'sign_up', user: { email: 'lea@dovrel.test', display_name: 'lea' } });
    const me = await h.call('GET', '/v1/me', { token: res.body.token });
    expect(me.body).toMatchObject({ workspaces: [], has_password: false, email_confirmed: true });
  });

  it('links and codes run out after 15 minutes', async () => {
    h = await startHarness();
    await h.call('POST', '/v1/auth/email', { body: { email: DEMO_EMAIL } });
    const mail = await lastMail(DEMO_EMAIL);
    h.clock.now += 15 * 60 * 1000 + 1;
    const link = await h.call('POST', '/v1/auth/link', { body: { token: linkToken(mail.link), password: null } });
    expect(link).toMatchObject({ status: 400, body: { error: { code: 'link_spent' } } });
    const code = await h.call('POST', '/v1/auth/code', { body: { email: DEMO_EMAIL, code: mail.code } });
    expect(code.status).toBe(400);
  });

  it('mails at most 3 in 15 minutes to one address', async () => {
    h = await startHarness();
    const ask = () => h.call('POST', '/v1/auth/email', { body: { email: DEMO_EMAIL } });
    for (let i = 0; i < 3; i++) expect((await ask()).status).toBe(204);
    const fourth = await ask();
    expect(fourth).toMatchObject({ status: 429, body: { error: { code: 'too_many' } } });
    h.clock.now += 15 * 60 * 1000 + 1;
    expect((await ask()).status).toBe(204);
  });

  it('five wrong codes spend the code that was mailed', async () => {
    h = await startHarness();
    await h.call('POST', '/v1/auth/email', { body: { email: DEMO_EMAIL } });
    const { code } = await lastMail(DEMO_EMAIL);
    const wrong = code === '000000' ? '111111' : '000000';
    for (let i = 0; i < 5; i++) {
      expect((await h.call('POST', '/v1/auth/code', { body: { email: DEMO_EMAIL, code: wrong } })).status).toBe(400);
    }
    const right = await h.call('POST', '/v1/auth/code', { body: { email: DEMO_EMAIL, code } });
    expect(right.status).toBe(400);
  });
});

describe('invites', () => {
  async function invite(email: string, role: string, projectId: string | null) {
    const admin = await h.signIn(DEMO_EMAIL);
    const res = await h.call('POST', `/v1/workspaces/${h.ids().workspace}/members`, {
      token: admin,
      body: { email, role, project_id: projectId },
    });
    expect(res.body).toEqual({ member: null, emailed: true });
    const mail = await lastMail(email);
    return { admin, mail, token: new URL(mail.link).searchParams.get('invite')! };
  }

  it('mails an invite that tells what it is for, joins with it once, and lists the place', async () => {
    h = await startHarness();
    const { storefront } = h.ids();
    const { mail, token } = await invite('kai@dovrel.test', 'member', storefront);
    expect(mail.subject).toBe('Robin Hale invited you to Northwind Labs');
    expect(mail.link).toBe(`${h.base}/sign-in?invite=${token}`);
    const about = await h.call('POST', '/v1/auth/link/about', { body: { token } });
    expect(about.body).toEqual({
      email: 'kai@dovrel.test',
      invite: { invited_by: 'Robin Hale', workspace: 'Northwind Labs', project: 'Storefront' },
    });
    const wrongAddress = await h.call('POST', '/v1/auth/join', { body: { invite_token: token, email: 'kai@elsewhere.test', display_name: 'Kai' } });
    expect(wrongAddress.status).toBe(400);
    const join = await h.call('POST', '/v1/auth/join', { body: { invite_token: token, email: 'kai@dovrel.test', display_name: 'Kai Ito' } });
    expect(join.status).toBe(200);
    const me = await h.call('GET', '/v1/me', { token: join.body.token });
    expect(me.body.workspaces).toMatchObject([{ name: 'Northwind Labs', role: 'member' }]);
    const spent = await h.call('POST', '/v1/auth/link/about', { body: { token } });
    expect(spent).toMatchObject({ status: 400, body: { error: { code: 'invite_spent' } } });
  });

  it('a code for an invited address reports the places it joined', async () => {
    h = await startHarness();
    const { workspace, billing } = h.ids();
    await invite('noor@dovrel.test', 'guest', billing);
    await h.call('POST', '/v1/auth/email', { body: { email: 'noor@dovrel.test' } });
    const { code } = await lastMail('noor@dovrel.test');
    const res = await h.call('POST', '/v1/auth/code', { body: { email: 'noor@dovrel.test', code } });
    expect(res.body.kind).toBe('sign_up');
    expect(res.body.places).toEqual([
      {
        workspace: 'Northwind Labs',
        workspace_id: workspace,
        workspace_slug: 'northwind-labs',
        role: 'guest',
        invited_by: 'Robin Hale',
        projects: [{ id: billing, name: 'Billing Service', key: 'BIL' }],
      },
    ]);
    // A guest sees only the project they were added to.
    const projects = await h.call('GET', `/v1/workspaces/${workspace}/projects`, { token: res.body.token });
    expect(projects.body.map((p: { key: string }) => p.key)).toEqual(['BIL']);
  });

  it('lists open invites; a withdrawn invite stops working, a copied link works like the mail', async () => {
    h = await startHarness();
    const { workspace } = h.ids();
    const { admin, token } = await invite('ola@dovrel.test', 'member', null);
    const list = await h.call('GET', `/v1/workspaces/${workspace}/invites`, { token: admin });
    expect(list.body).toMatchObject([
      { email: 'ola@dovrel.test', project_id: null, project_name: null, emailed: true, invited_by: { display_name: 'Robin Hale' } },
    ]);
    const id = list.body[0].id;
    const link = await h.call('POST', `/v1/workspaces/${workspace}/invites/${id}/link`, { token: admin });
    const copied = new URL(link.body.url).searchParams.get('invite')!;
    expect((await h.call('POST', '/v1/auth/link/about', { body: { token: copied } })).status).toBe(200);
    expect((await h.call('POST', `/v1/workspaces/${workspace}/invites/${id}/send`, { token: admin })).status).toBe(204);
    expect((await h.call('GET', '/dev/outbox')).body.filter((m: any) => m.to === 'ola@dovrel.test')).toHaveLength(2);

    expect((await h.call('DELETE', `/v1/workspaces/${workspace}/invites/${id}`, { token: admin })).status).toBe(204);
    for (const t of [token, copied]) {
      expect((await h.call('POST', '/v1/auth/link/about', { body: { token: t } })).status).toBe(400);
    }
    expect((await h.call('GET', `/v1/workspaces/${workspace}/invites`, { token: admin })).body).toEqual([]);
    expect((await h.call('DELETE', `/v1/workspaces/${workspace}/invites/${id}`, { token: admin })).status).toBe(404);
  });

  it('adds someone with an account at once, to the project named', async () => {
    h = await startHarness();
    const { workspace, partnerApp } = h.ids();
    const admin = await h.signIn(DEMO_EMAIL);
    const res = await h.call('POST', `/v1/workspaces/${workspace}/members`, {
      token: admin,
      body: { email: 'TOMAS@dovrel.test', role: 'member', project_id: partnerApp },
    });
    expect(res.body).toMatchObject({ member: { user: { email: 'tomas@dovrel.test' }, role: 'member' }, emailed: false });
    const tomas = await h.signIn('tomas@dovrel.test');
    const events = await h.call('GET', `/v1/projects/${partnerApp}/events?limit=1`, { token: tomas });
    expect(events.body.events[0]).toMatchObject({ kind: 'project.person_added', payload: { person: { display_name: 'Tomás Ferreira' } } });
    const again = await h.call('POST', `/v1/workspaces/${workspace}/members`, {
      token: admin,
      body: { email: 'tomas@dovrel.test', role: 'member', project_id: partnerApp },
    });
    expect(again).toMatchObject({ status: 409, body: { error: { code: 'already_in' } } });
  });

  it('only admins add people', async () => {
    h = await startHarness();
    const tomas = await h.signIn('tomas@dovrel.test');
    const before = h.store.fingerprint();
    const res = await h.call('POST', `/v1/workspaces/${h.ids().workspace}/members`, {
      token: tomas,
      body: { email: 'friend@dovrel.test', role: 'member', project_id: null },
    });
    expect(res).toMatchObject({ status: 403, body: { error: { message: 'Only an admin of Northwind Labs adds people.' } } });
    expect(h.store.fingerprint()).toBe(before);
  });
});
