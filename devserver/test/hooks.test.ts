import { createHmac } from 'node:crypto';
import http from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readPublicAddress } from '../src/http/public-address.ts';
import { checkSignature } from '../src/store/hook-signature.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

const ADDRESS = 'https://dore.example.test/base';
const sign = (secret: string, body: string | Buffer) => createHmac('sha256', secret).update(body).digest('hex');

/** A POST to a hook address over a raw socket: the declared length may be larger than what is sent. */
function rawPost(base: string, path: string, headers: Record<string, string>, chunks: Buffer[], end: boolean): Promise<{ status: number; body: any }> {
  return new Promise((resolve, reject) => {
    const req = http.request(`${base}${path}`, { method: 'POST', headers }, (res) => {
      let text = '';
      res.on('data', (d) => (text += d));
      res.on('end', () => {
        resolve({ status: res.statusCode ?? 0, body: text ? JSON.parse(text) : null });
        req.destroy();
      });
    });
    req.on('error', (err: NodeJS.ErrnoException) => (err.code === 'ECONNRESET' || err.code === 'EPIPE' ? undefined : reject(err)));
    for (const chunk of chunks) req.write(chunk);
    if (end) req.end();
  });
}

describe('service webhooks', () => {
  let h: Harness;
  let robin: string;
  let tomas: string;
  let sto: string;
  beforeAll(async () => {
    h = await startHarness({ publicAddress: ADDRESS });
    robin = await h.signIn(DEMO_EMAIL);
    tomas = await h.signIn('tomas@dovrel.test');
    sto = h.ids().storefront;
  });
  afterAll(() => h.close());

  const hooks = async (token = robin) => (await h.call('GET', `/v1/projects/${sto}/services`, { token })).body;
  const sentry = async () => (await hooks()).hooks.find((x: any) => x.service === 'sentry');
  const pathOf = (url: string) => url.slice(ADDRESS.length);

  it('is set up by a project admin with a new address, takes its pasted secret, and never gives it back', async () => {
    const before = await hooks();
    expect(before.can_set_up).toBe(true);
    expect(before.hooks.map((x: any) => [x.service, x.state, x.url])).toEqual([
      ['sentry', 'not_set_up', null],
      ['linear', 'not_set_up', null],
    ]);
    const refused = await h.call('POST', `/v1/projects/${sto}/services/sentry`, { token: tomas });
    expect(refused.status).toBe(403);
    expect(refused.body.error.message).toBe('Only an admin of Storefront sets up its webhooks.');

    const made = await h.call('POST', `/v1/projects/${sto}/services/sentry`, { token: robin });
    expect(made.status).toBe(200);
    const hook = made.body.hooks.find((x: any) => x.service === 'sentry');
    expect(hook).toMatchObject({ state: 'needs_secret', may_set_up: true, set_up_by: { display_name: 'Robin Hale' } });
    expect(hook.url).toMatch(/^https:\/\/dore\.example\.test\/base\/hooks\/sentry\/[A-Za-z0-9_-]{32}$/);

    const secret = 'sentry-client-secret-0f9e8d';
    expect((await h.call('PUT', `/v1/projects/${sto}/services/sentry/secret`, { token: tomas, body: { secret } })).status).toBe(403);
    expect((await h.call('PUT', `/v1/projects/${sto}/services/sentry/secret`, { token: robin, body: { secret: '   ' } })).status).toBe(400);
    expect((await h.call('PUT', `/v1/projects/${sto}/services/sentry/secret`, { token: robin, body: { secret: `  ${secret}\n` } })).status).toBe(204);
    expect((await sentry()).state).toBe('waiting');
    expect(JSON.stringify(await hooks())).not.toContain(secret);
    expect(JSON.stringify(h.store.snapshot())).not.toContain(secret);
    const kinds = h.store.events.get(sto)!.filter((e) => e.kind === 'service_hook.changed').map((e) => e.payload.state);
    expect(kinds.slice(-2)).toEqual(['needs_secret', 'waiting']);
  });

  it('checks every delivery: good, wrong signature, missing header, replayed and oversized', async () => {
    const secret = 'sentry-client-secret-0f9e8d';
    const path = pathOf((await sentry()).url);
    const good = JSON.stringify({
      action: 'created',
      data: { issue: { title: 'TypeError: x is undefined', web_url: 'https://sentry.io/organizations/acme/issues/9/' } },
    });
    const headers = (id: string, signature?: string) => ({
      'Content-Type': 'application/json',
      'Sentry-Hook-Resource': 'issue',
      'Request-ID': id,
      ...(signature === undefined ? {} : { 'Sentry-Hook-Signature': signature }),
    });
    const big = Buffer.alloc(1024 * 1024 + 10, 0x20);
    type Row = [string, () => Promise<{ status: number; body: any }>, number, string, { signed: boolean; words: string } | null];
    const post = (body: string, hs: Record<string, string>) =>
      fetch(`${h.base}${path}`, { method: 'POST', headers: hs, body }).then(async (r) => ({ status: r.status, body: await r.json() }));
    const rows: Row[] = [
      ['good', () => post(good, headers('d-1', sign(secret, good))), 200, 'receiving', { signed: true, words: 'New issue: TypeError: x is undefined' }],
      ['wrong signature', () => post(good, headers('d-2', sign('another', good))), 401, 'failed', { signed: false, words: 'Issue delivery' }],
      ['signature of another body', () => post(good.replace('9', '8'), headers('d-3', sign(secret, good))), 401, 'failed', { signed: false, words: 'Issue delivery' }],
      ['missing header', () => post(good, headers('d-4')), 401, 'failed', { signed: false, words: 'Issue delivery' }],
      ['good again', () => post(good, headers('d-5', sign(secret, good))), 200, 'receiving', { signed: true, words: 'New issue: TypeError: x is undefined' }],
      ['replayed', () => post(good, headers('d-5', sign(secret, good))), 409, 'receiving', null],
      [
        'oversized, declared',
        () => rawPost(h.base, path, { ...headers('d-6', sign(secret, big)), 'Content-Length': String(big.length) }, [big.subarray(0, 1024)], false),
        413,
        'receiving',
        { signed: false, words: 'Issue delivery' },
      ],
      [
        'oversized, streamed',
        () => rawPost(h.base, path, { ...headers('d-7', sign(secret, big)), 'Transfer-Encoding': 'chunked' }, [big, big], false),
        413,
        'receiving',
        { signed: false, words: 'Issue delivery' },
      ],
    ];
    for (const [name, send, status, state, logged] of rows) {
      const count = (await sentry()).deliveries.length;
      const res = await send();
      expect(res.status, name).toBe(status);
      const after = await sentry();
      expect(after.state, name).toBe(state);
      if (logged) {
        expect(after.deliveries.length, name).toBe(count + 1);
        expect(after.deliveries[0], name).toMatchObject(logged);
      } else {
        expect(after.deliveries.length, name).toBe(count);
      }
    }
    const last = await sentry();
    expect(last.source).toBe('acme');
    const logged = (await h.call('GET', '/dev/requests')).body.requests.map((r: any) => r.path);
    expect(logged).toContain('/hooks/sentry/…');
    expect(logged.join(' ')).not.toContain(path.split('/').pop());
    expect(last.deliveries.filter((d: any) => d.signed).map((d: any) => d.started)).toEqual([[], []]);
    expect(last.deliveries[0].outcome).toBe('Refused: larger than 1 MB.');
  });

  it('shows the reason of a failed delivery until a good one comes', async () => {
    const path = pathOf((await sentry()).url);
    await fetch(`${h.base}${path}`, { method: 'POST', headers: { 'Sentry-Hook-Resource': 'issue', 'Sentry-Hook-Signature': 'zz' }, body: '{}' });
    expect(await sentry()).toMatchObject({ state: 'failed', failed: 'Its signature did not match the secret.' });
  });

  it('sends a signed delivery from the development route, and a new set-up stops the old address', async () => {
    const sent = await h.call('POST', '/dev/hooks/sentry/STO', { body: {} });
    expect(sent.body).toMatchObject({ status: 200 });
    const hook = await sentry();
    expect(hook.deliveries[0]).toMatchObject({ words: 'New issue: TypeError: cart.items is undefined', signed: true });
    expect((await h.call('POST', '/dev/hooks/sentry/STO', { body: { sign: 'wrong' } })).body.status).toBe(401);

    const old = pathOf(hook.url);
    await h.call('POST', `/v1/projects/${sto}/services/sentry`, { token: robin });
    const again = await sentry();
    expect(again.state).toBe('needs_secret');
    expect(again.url).not.toBe(hook.url);
    const body = '{}';
    const stale = await fetch(`${h.base}${old}`, { method: 'POST', headers: { 'Sentry-Hook-Signature': sign('sentry-client-secret-0f9e8d', body) }, body });
    expect(stale.status).toBe(404);
    const unsigned = await fetch(`${h.base}${pathOf(again.url)}`, { method: 'POST', headers: { 'Sentry-Hook-Resource': 'issue' }, body });
    expect(unsigned.status).toBe(409);
    expect((await sentry()).deliveries[0]).toMatchObject({ signed: false, outcome: 'Refused: no secret is saved yet.' });

    expect((await h.call('DELETE', `/v1/projects/${sto}/services/sentry`, { token: tomas })).status).toBe(403);
    expect((await h.call('DELETE', `/v1/projects/${sto}/services/sentry`, { token: robin })).status).toBe(204);
    expect(await sentry()).toMatchObject({ state: 'not_set_up', url: null, deliveries: [] });
    expect((await fetch(`${h.base}${pathOf(again.url)}`, { method: 'POST', body })).status).toBe(404);
  });
});

describe('the GitHub webhook', () => {
  let h: Harness;
  let robin: string;
  let sto: string;
  beforeAll(async () => {
    h = await startHarness({ seed: 'demo', publicAddress: ADDRESS });
    robin = await h.signIn(DEMO_EMAIL);
    sto = h.ids().storefront;
  });
  afterAll(() => h.close());
  const details = async () => (await h.call('GET', `/v1/projects/${sto}/github-hook/details`, { token: robin })).body;
  const deliver = (url: string, secret: string, event: string, id: string, payload: unknown) => {
    const body = JSON.stringify(payload);
    return fetch(`${h.base}${url.slice(ADDRESS.length)}`, {
      method: 'POST',
      headers: { 'X-GitHub-Event': event, 'X-GitHub-Delivery': id, 'X-Hub-Signature-256': `sha256=${sign(secret, body)}` },
      body,
    });
  };

  it('needs a repository, then makes an address and a secret shown once, and learns the repository from the ping', async () => {
    h.store.projects.get(sto)!.repository = null;
    expect((await details()).hook).toMatchObject({ state: 'no_repository', may_set_up: true });
    const refused = await h.call('POST', `/v1/projects/${sto}/github-hook`, { token: robin });
    expect(refused.status).toBe(409);
    h.store.projects.get(sto)!.repository = { machine_id: 'm_x', folder: '/srv/storefront', machine_name: 'robin-laptop' };
    expect((await details()).hook).toMatchObject({ state: 'not_set_up', folder: '/srv/storefront' });

    const made = await h.call('POST', `/v1/projects/${sto}/github-hook`, { token: robin });
    expect(made.status).toBe(200);
    const { url, secret } = made.body;
    expect(secret).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(made.body.hook.state).toBe('waiting');
    const shown = await details();
    expect(shown).toMatchObject({ url, can_set_up: true, set_up_by: { display_name: 'Robin Hale' }, deliveries: [] });
    expect(JSON.stringify(shown)).not.toContain(secret);
    expect((await h.call('GET', `/v1/projects/${sto}/github-hook`, { token: robin })).body.state).toBe('waiting');

    expect((await deliver(url, secret, 'ping', 'g-1', { zen: 'Keep it simple.', repository: { full_name: 'northwind/storefront' } })).status).toBe(200);
    const after = await details();
    expect(after.hook).toMatchObject({ state: 'receiving', repository: 'northwind/storefront' });
    expect(after.deliveries[0]).toMatchObject({ words: 'Ping', signed: true, started: [] });
    const event = h.store.events.get(sto)!.at(-1)!;
    expect(event).toMatchObject({ kind: 'github_hook.changed', actor: null, payload: { state: 'receiving', repository: 'northwind/storefront', last: 'Ping' } });

    // A pull request the code host knows, closed as merged on GitHub, is merged here too.
    let open = 0;
    for (const n of [1, 2, 3]) {
      const pull = await h.call('GET', `/dev/pulls/${sto}/${n}`);
      if (pull.status === 200 && pull.body.state === 'open') open = n;
    }
    expect(open).toBeGreaterThan(0);
    const closed = { action: 'closed', number: open, pull_request: { number: open, title: 'Done', merged: true }, repository: { full_name: 'northwind/storefront' } };
    expect((await deliver(url, secret, 'pull_request', 'g-2', closed)).status).toBe(200);
    expect((await h.call('GET', `/dev/pulls/${sto}/${open}`)).body.state).toBe('merged');
    expect((await details()).deliveries[0]).toMatchObject({ words: `Pull request #${open} closed: Done`, outcome: `Pull request #${open} is merged.` });

    // Setting it up again: a new address and secret; the old ones stop working.
    const again = (await h.call('POST', `/v1/projects/${sto}/github-hook`, { token: robin })).body;
    expect(again.url).not.toBe(url);
    expect((await deliver(url, secret, 'ping', 'g-3', {})).status).toBe(404);
    expect((await deliver(again.url, secret, 'ping', 'g-4', {})).status).toBe(401);
    expect((await details()).hook).toMatchObject({ state: 'failed', failed: 'Its signature did not match the secret.' });
    expect(h.store.events.get(sto)!.at(-1)!.payload).toMatchObject({ state: 'failed' });

    expect((await h.call('DELETE', `/v1/projects/${sto}/github-hook`, { token: robin })).status).toBe(204);
    expect((await details()).hook.state).toBe('not_set_up');
  });

  it('keeps a server without its own address from setting hooks up', async () => {
    const bare = await startHarness();
    try {
      const token = await bare.signIn(DEMO_EMAIL);
      const id = bare.ids().storefront;
      bare.store.projects.get(id)!.repository = { machine_id: 'm_x', folder: '/srv/s', machine_name: 'x' };
      expect((await bare.call('GET', `/v1/projects/${id}/services`, { token })).body.can_set_up).toBe(false);
      expect((await bare.call('GET', `/v1/projects/${id}/github-hook/details`, { token })).body.can_set_up).toBe(false);
      for (const path of [`/v1/projects/${id}/github-hook`, `/v1/projects/${id}/services/linear`]) {
        const res = await bare.call('POST', path, { token });
        expect(res.status, path).toBe(409);
        expect(res.body.error.message).toBe('This server does not know its own address yet.');
      }
    } finally {
      await bare.close();
    }
  });
});

describe('workspaceUsage', () => {
  it('counts people and machines for admins only, with the cost agents reported this month', async () => {
    const h = await startHarness({ seed: 'demo' });
    try {
      const ws = h.ids().workspace;
      const usage = await h.call('GET', `/v1/workspaces/${ws}/usage`, { token: await h.signIn(DEMO_EMAIL) });
      expect(usage.status).toBe(200);
      const now = new Date();
      expect(usage.body).toMatchObject({ admins: 2, members: 2, guests: 1, bot_runs: [] });
      expect(usage.body.since).toBe(new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), 1)).toISOString());
      expect(Array.isArray(usage.body.team_machines)).toBe(true);
      expect(usage.body.reported_usd).toBeGreaterThanOrEqual(0.08);
      const member = await h.call('GET', `/v1/workspaces/${ws}/usage`, { token: await h.signIn('tomas@dovrel.test') });
      expect(member.status).toBe(403);
      expect(member.body.error.message).toBe('Only admins of Northwind Labs see what it used.');
    } finally {
      await h.close();
    }
  });
});

describe('signatures and the public address', () => {
  const body = Buffer.from('{"a":1}');
  const hex = sign('s3cret', body);
  it.each([
    ['good bare hex', hex, '', 'good'],
    ['good with prefix', `sha256=${hex}`, 'sha256=', 'good'],
    ['upper-case hex', hex.toUpperCase(), '', 'good'],
    ['prefix missing', hex, 'sha256=', 'bad'],
    ['other secret', sign('other', body), '', 'bad'],
    ['too short', hex.slice(0, 62), '', 'bad'],
    ['not hex', 'z'.repeat(64), '', 'bad'],
    ['empty', '  ', '', 'missing'],
    ['absent', undefined, '', 'missing'],
  ])('%s', (_name, header, prefix, expected) => {
    expect(checkSignature('s3cret', body, header, prefix)).toBe(expected);
  });

  it.each([
    [undefined, null],
    ['', null],
    ['http://127.0.0.1:8787', 'http://127.0.0.1:8787'],
    ['https://dore.example.test/base/', 'https://dore.example.test/base'],
  ])('reads DOVREL_PUBLIC_URL %s', (value, expected) => {
    expect(readPublicAddress(value)).toBe(expected);
  });

  it.each(['ftp://x.test', 'not an address', 'https://x.test/?q=1', 'https://u:p@x.test'])('refuses DOVREL_PUBLIC_URL %s', (value) => {
    expect(() => readPublicAddress(value)).toThrow();
  });
});
