import http from 'node:http';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, makeClientDir, startHarness, type Harness } from './helpers.ts';

describe('workspaces, projects and the event log', () => {
  let h: Harness;
  let robin: string;
  let ids: ReturnType<Harness['ids']>;
  beforeAll(async () => {
    h = await startHarness();
    ids = h.ids();
    robin = await h.signIn(DEMO_EMAIL);
  });
  afterAll(() => h.close());

  it('lists the members with their roles', async () => {
    const res = await h.call('GET', `/v1/workspaces/${ids.workspace}/members`, { token: robin });
    expect(res.body).toHaveLength(5);
    expect(res.body.find((m: any) => m.user.email === 'jonas@dovrel.test')).toMatchObject({
      user: { display_name: 'Jonas Weber' },
      role: 'guest',
    });
  });

  it.each([
    ['demo', ['STO', 'BIL', 'RPA']],
    ['tomas', ['STO', 'BIL']],
    ['priya', ['STO', 'BIL', 'RPA']],
    ['jonas', ['STO']],
  ])('%s sees the projects they may open', async (who, keys) => {
    const token = await h.signIn(`${who}@dovrel.test`);
    const res = await h.call('GET', `/v1/workspaces/${ids.workspace}/projects`, { token });
    expect(res.body.map((p: { key: string }) => p.key)).toEqual(keys);
  });

  it('gives project records with last_seq, and summaries with the last event', async () => {
    const projects = await h.call('GET', `/v1/workspaces/${ids.workspace}/projects`, { token: robin });
    const store = projects.body.find((p: any) => p.key === 'STO');
    expect(store).toMatchObject({ name: 'Storefront', status: 'in_progress', personal: false, repository: null, open_to_workspace: true });
    expect(store.last_seq).toBe(h.store.lastSeq(ids.storefront));
    const paused = projects.body.find((p: any) => p.key === 'RPA');
    expect(paused.status).toBe('paused');
    expect(Date.parse(paused.status_changed_at)).toBeLessThan(Date.now() - 2 * 86400_000);

    const summaries = await h.call('GET', `/v1/workspaces/${ids.workspace}/project-summaries`, { token: robin });
    const summary = summaries.body.find((s: any) => s.project_id === ids.storefront);
    expect(summary).toMatchObject({ tasks: 4, done: 2, ready: 1, decisions: 1, waiting_on_you: 0 });
    expect(summary.last).toMatchObject({ seq: store.last_seq, kind: 'task.claimed' });
    expect(summary.people.map((p: any) => p.display_name)).toContain('Jonas Weber');
  });

  it('creates a workspace whose maker is its admin', async () => {
    const res = await h.call('POST', '/v1/workspaces', { token: robin, body: { name: '  Northwind Labs ' } });
    expect(res.status).toBe(201);
    expect(res.body).toMatchObject({ name: 'Northwind Labs', slug: 'northwind-labs-2', role: 'admin', member_count: 1 });
    const me = await h.call('GET', '/v1/me', { token: robin });
    expect(me.body.workspaces.map((w: any) => w.slug)).toEqual(['northwind-labs', 'northwind-labs-2']);
  });

  it('creates a project with a chosen key, logs it, then changes and pauses it', async () => {
    const created = await h.call('POST', `/v1/workspaces/${ids.workspace}/projects`, {
      token: robin,
      body: { name: 'Coffee Subscriptions', key: null, color: '#8e4ec6', goal: null, repository: null, open_to_workspace: true },
    });
    expect(created.status).toBe(201);
    expect(created.body).toMatchObject({ key: 'CS', goal: '', status: 'in_progress', last_seq: 1 });
    const id = created.body.id;

    const changed = await h.call('PATCH', `/v1/projects/${id}`, { token: robin, body: { name: 'Coffee Club', color: '#8E4EC6', goal: 'Monthly beans.' } });
    expect(changed.body).toMatchObject({ name: 'Coffee Club', goal: 'Monthly beans.', last_seq: 2 });
    const key = await h.call('PATCH', `/v1/projects/${id}`, { token: robin, body: { key: 'CLUB' } });
    expect(key.body.key).toBe('CLUB');

    const status = await h.call('POST', `/v1/projects/${id}/status`, { token: robin, body: { status: 'paused' } });
    expect(status.status).toBe(204);
    const same = await h.call('POST', `/v1/projects/${id}/status`, { token: robin, body: { status: 'paused' } });
    expect(same.status).toBe(204);

    const log = await h.call('GET', `/v1/projects/${id}/events?after=0`, { token: robin });
    expect(log.body.last_seq).toBe(4);
    expect(log.body.events.map((e: any) => [e.seq, e.kind, e.payload])).toEqual([
      [1, 'project.created', { name: 'Coffee Subscriptions', key: 'CS' }],
      // The colour differs only in case, so it is not a change.
      [2, 'project.changed', { name: 'Coffee Club', goal: 'Monthly beans.', changed: ['name', 'goal'] }],
      [3, 'project.changed', { key: 'CLUB', from_key: 'CS', changed: ['key'] }],
      [4, 'project.status_changed', { status: 'paused', from: 'in_progress' }],
    ]);
    expect(log.body.events[0].actor).toEqual({ id: ids.people.demo, display_name: 'Robin Hale' });

    // Archived projects are read only until they are taken out of the archive.
    await h.call('POST', `/v1/projects/${id}/status`, { token: robin, body: { status: 'archived' } });
    const refused = await h.call('PATCH', `/v1/projects/${id}`, { token: robin, body: { name: 'X' } });
    expect(refused).toMatchObject({ status: 409, body: { error: { code: 'archived' } } });
  });

  it('closing a project takes it from members who were not added', async () => {
    const tomas = await h.signIn('tomas@dovrel.test');
    const before = await h.call('GET', `/v1/projects/${ids.billing}/events?limit=1`, { token: tomas });
    expect(before.status).toBe(200);
    const maya = await h.signIn('maya@dovrel.test');
    await h.call('PATCH', `/v1/projects/${ids.billing}`, { token: maya, body: { open_to_workspace: false } });
    expect((await h.call('GET', `/v1/projects/${ids.billing}/events`, { token: tomas })).status).toBe(404);
    await h.call('PATCH', `/v1/projects/${ids.billing}`, { token: maya, body: { open_to_workspace: true } });
  });

  it('pages the log backwards and forwards', async () => {
    const id = ids.storefront;
    const last = h.store.lastSeq(id);
    const newest = await h.call('GET', `/v1/projects/${id}/events?limit=3`, { token: robin });
    expect(newest.body.events.map((e: any) => e.seq)).toEqual([last, last - 1, last - 2]);
    const older = await h.call('GET', `/v1/projects/${id}/events?limit=3&before=${last - 2}`, { token: robin });
    expect(older.body.events.map((e: any) => e.seq)).toEqual([last - 3, last - 4, last - 5]);
    const first = await h.call('GET', `/v1/projects/${id}/events?limit=100&before=2`, { token: robin });
    expect(first.body.events.map((e: any) => e.seq)).toEqual([1]);
    const after = await h.call('GET', `/v1/projects/${id}/events?after=${last - 2}&limit=500`, { token: robin });
    expect(after.body).toMatchObject({ last_seq: last });
    expect(after.body.events.map((e: any) => e.seq)).toEqual([last - 1, last]);
    const none = await h.call('GET', `/v1/projects/${id}/events?after=${last}`, { token: robin });
    expect(none.body.events).toEqual([]);
    const byDefault = await h.call('GET', `/v1/projects/${id}/events`, { token: robin });
    expect(byDefault.body.events).toHaveLength(Math.min(100, last));
  });

  it('finds tasks by name among the projects the person may open', async () => {
    const res = await h.call('GET', `/v1/workspaces/${ids.workspace}/find?q=${encodeURIComponent('GALLERY')}`, { token: robin });
    expect(res.body).toMatchObject({ sessions: [], bots: [], references: [] });
    expect(res.body.tasks).toEqual([
      expect.objectContaining({ name: 'STO-3', title: 'Lazy-load product gallery images', project_id: ids.storefront }),
    ]);
    const jonas = await h.signIn('jonas@dovrel.test');
    const sketch = await h.call('GET', `/v1/workspaces/${ids.workspace}/find?q=sketch`, { token: jonas });
    expect(sketch.body.tasks).toEqual([]);
  });

  it('appends scripted events for tests', async () => {
    const before = h.store.lastSeq(ids.billing);
    const res = await h.call('POST', '/dev/events', {
      body: { project_id: ids.billing, kind: 'task.created', payload: { number: 9, title: 'Scripted' }, actor_id: ids.people.maya },
    });
    expect(res.status).toBe(201);
    expect(res.body).toMatchObject({ seq: before + 1, kind: 'task.created', actor: { display_name: 'Maya Lindqvist' } });
  });
});

describe('reset', () => {
  it('goes back to the seed: new things and sign-ins are gone', async () => {
    const h = await startHarness();
    try {
      const token = await h.signIn(DEMO_EMAIL);
      const ws = h.ids().workspace;
      await h.call('POST', `/v1/workspaces/${ws}/projects`, {
        token,
        body: { name: 'Temporary', key: 'TMP', color: '#5c606b', goal: null, repository: null, open_to_workspace: true },
      });
      await h.call('POST', '/v1/auth/email', { body: { email: DEMO_EMAIL } });
      expect((await h.call('POST', '/dev/reset')).status).toBe(204);
      expect((await h.call('GET', '/v1/me', { token })).status).toBe(401);
      expect((await h.call('GET', '/dev/outbox')).body).toEqual([]);
      const again = await h.signIn(DEMO_EMAIL);
      const projects = await h.call('GET', `/v1/workspaces/${h.ids().workspace}/projects`, { token: again });
      expect(projects.body.map((p: any) => p.key)).toEqual(['STO', 'BIL', 'RPA']);
    } finally {
      await h.close();
    }
  });

  it('the empty seed has nobody', async () => {
    const h = await startHarness({ seed: 'empty' });
    try {
      expect(h.store.users.size).toBe(0);
      const res = await h.call('POST', '/v1/auth/sign-in', { body: { email: DEMO_EMAIL, password: 'whatever1' } });
      expect(res.status).toBe(400);
    } finally {
      await h.close();
    }
  });
});

describe('the built client', () => {
  let h: Harness | undefined;
  let client: ReturnType<typeof makeClientDir> | undefined;
  afterEach(async () => {
    await h?.close();
    client?.remove();
  });

  it.each([
    ['/', 'text/html; charset=utf-8', '<title>Dovrel Dore</title>'],
    ['/assets/app.js', 'text/javascript; charset=utf-8', 'console.log(1)'],
    ['/assets/app.css', 'text/css; charset=utf-8', 'body{}'],
    ['/assets/inter.woff2', 'font/woff2', 'wOF2'],
    ['/logo.svg', 'image/svg+xml', '<svg'],
    ['/logo.png', 'image/png', 'PNG'],
    ['/favicon.ico', 'image/x-icon', ''],
    ['/w/northwind-labs/p/STO/tasks', 'text/html; charset=utf-8', '<div id="root">'],
    ['/sign-in?link=abc', 'text/html; charset=utf-8', '<div id="root">'],
    ['/assets/missing.js', 'text/html; charset=utf-8', '<div id="root">'],
    ['/%2e%2e/%2e%2e/etc/passwd', 'text/html; charset=utf-8', '<div id="root">'],
  ])('GET %s answers %s', async (path, type, content) => {
    client = makeClientDir();
    h = await startHarness({ clientDir: client.dir });
    const res = await fetch(h.base + path);
    expect(res.status).toBe(200);
    expect(res.headers.get('content-type')).toBe(type);
    expect(await res.text()).toContain(content);
  });

  it.each(['/../../../../etc/passwd', '/..%2f..%2f..%2f..%2fetc%2fpasswd', '/assets/..%5c..%5c..%5cetc/passwd'])(
    'never leaves the client folder for %s',
    async (rawPath) => {
      client = makeClientDir();
      h = await startHarness({ clientDir: client.dir });
      // node:http sends the path as it stands, unlike fetch, which would tidy it first.
      const body = await new Promise<string>((resolve, reject) => {
        http
          .get({ host: '127.0.0.1', port: h!.server.port, path: rawPath }, (res) => {
            let text = '';
            res.on('data', (chunk) => (text += chunk));
            res.on('end', () => resolve(text));
          })
          .on('error', reject);
      });
      expect(body).not.toContain('root:');
      expect(body).toContain('<div id="root">');
    },
  );

  it('says so when the client is not built', async () => {
    h = await startHarness({ clientDir: '/nonexistent/dovrel-client' });
    const res = await fetch(`${h.base}/w/anything`);
    expect(res.status).toBe(200);
    expect(await res.text()).toContain('The client is not built yet: run make.');
  });
});
