import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

// A page on this machine for the server to read, and one it must not.
let page: Server;
let pageBase: string;
beforeAll(async () => {
  page = createServer((req, res) => {
    if (req.url === '/away') {
      res.writeHead(302, { Location: 'http://192.0.2.7/elsewhere' });
      return res.end();
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(`<title>Roasting curves</title><p>${'bean '.repeat(420)}</p><script>document.title='x'</script>`);
  });
  await new Promise<void>((resolve) => page.listen(0, '127.0.0.1', resolve));
  pageBase = `http://127.0.0.1:${(page.address() as AddressInfo).port}`;
});
afterAll(async () => {
  page.closeAllConnections();
  await new Promise((resolve) => page.close(resolve));
});

let h: Harness;
let robin: string;
let maya: string; // workspace admin
let tomas: string;
let sto: string;
const refs = () => `/v1/projects/${sto}/references`;

beforeEach(async () => {
  h = await startHarness();
  robin = await h.signIn(DEMO_EMAIL);
  maya = await h.signIn('maya@dovrel.test');
  tomas = await h.signIn('tomas@dovrel.test');
  sto = h.ids().storefront;
  startSeq = h.store.lastSeq(sto);
});
afterEach(() => h.close());

async function add(token: string, body: Partial<{ url: string; title: string; note: string; task: number | null; shared: boolean }>) {
  return h.call('POST', `${refs()}/link`, { token, body: { url: `${pageBase}/roast`, title: '', note: '', task: null, shared: true, ...body } });
}

const list = async (token: string) => (await h.call('GET', refs(), { token })).body.references as { id: string; title: string; task: { key: string } | null; comments: number; shared_at: string | null }[];
// What the Canvas activity says happened since the test began.
let startSeq = 0;
const kinds = async () =>
  (await h.call('GET', `/v1/projects/${sto}/canvas/activity`, { token: robin })).body.items
    .filter((i: { seq: number }) => i.seq > startSeq)
    .map((i: { kind: string; title: string; added: boolean; task_key: string | null }) => [i.kind, i.title, i.added, i.task_key]);

describe('adding from a link', () => {
  it('reads a page on this machine and keeps its words as a copy', async () => {
    const read = await h.call('POST', `${refs()}/link/read`, { token: robin, body: { url: `${pageBase}/roast` } });
    expect(read.body).toMatchObject({ title: 'Roasting curves', site: '127.0.0.1', minutes: 2, no_copy: null });

    const res = await add(robin, { note: '  Why we roast darker  ', task: 1 });
    expect(res.status).toBe(200);
    expect(res.body.no_copy).toBeNull();
    expect(res.body.reference).toMatchObject({ kind: 'page', title: 'Roasting curves', note: 'Why we roast darker', added_on_canvas: true, task: { number: 1, key: 'STO-1' }, sent_by: { display_name: 'Robin Hale' } });
    expect(res.body.reference.body).toContain('bean bean');
    expect(res.body.reference.body).not.toContain('document.title');
    expect(res.body.reference.shared_at).not.toBeNull();
    expect(await kinds()).toEqual([['reference.shared', 'Roasting curves', true, 'STO-1']]);
  });

  it.each([
    ['an outside page', 'https://93.184.216.34/beans', 'This server reads only pages on its own machine.'],
    ['a redirect off this machine', '/away', 'The page moved off this machine.'],
  ])('keeps %s as a link without a copy', async (_what, url, reason) => {
    const res = await add(robin, { url: url.startsWith('/') ? pageBase + url : url, title: 'Kept anyway' });
    expect(res.status).toBe(200);
    expect(res.body.no_copy).toBe(reason);
    expect(res.body.reference).toMatchObject({ title: 'Kept anyway', body: '' });
  });

  it.each([
    ['another scheme', { url: 'file:///etc/passwd' }, 200, 'Only web pages (http or https) are read.'],
    ['a long note', { note: 'x'.repeat(2001) }, 400, null],
    ['an unknown task', { task: 999 }, 404, null],
  ])('refuses or keeps without a copy: %s', async (_what, body, status, reason) => {
    const before = (await list(robin)).length;
    const res = await add(robin, body);
    expect(res.status).toBe(status);
    if (status === 200) expect(res.body.no_copy).toBe(reason);
    else expect((await list(robin)).length).toBe(before);
  });

  it('keeps a private reference to its sender: no event, no list, no comments for others', async () => {
    const { body } = await add(robin, { shared: false });
    const id = body.reference.id;
    expect((await list(robin)).map((r) => r.id)).toContain(id);
    expect((await list(tomas)).map((r) => r.id)).not.toContain(id);
    expect((await h.call('GET', `${refs()}/${id}/comments`, { token: tomas })).status).toBe(404);
    expect((await h.call('POST', `${refs()}/${id}/file`, { token: tomas, body: { task: 2 } })).status).toBe(404);
    expect((await h.call('POST', `${refs()}/${id}/comments`, { token: robin, body: { body: 'note to self' } })).status).toBe(200);
    expect(await kinds()).toEqual([]);
  });
});

describe('sharing, filing, comments and deleting', () => {
  it('walks a reference through the team: share, file, move, take out, comment, delete', async () => {
    const id = (await add(robin, { shared: false })).body.reference.id;
    expect((await h.call('POST', `${refs()}/${id}/share`, { token: tomas })).status).toBe(404);
    expect((await h.call('POST', `${refs()}/${id}/share`, { token: robin })).status).toBe(204);
    expect((await h.call('POST', `${refs()}/${id}/share`, { token: robin })).status).toBe(409);
    expect((await h.call('POST', `${refs()}/${id}/file`, { token: tomas, body: { task: 2 } })).status).toBe(204);
    // Filing where it already is tells nobody.
    expect((await h.call('POST', `${refs()}/${id}/file`, { token: tomas, body: { task: 2 } })).status).toBe(204);
    expect((await h.call('POST', `${refs()}/${id}/file`, { token: robin, body: { task: null } })).status).toBe(204);
    const summary = async () =>
      ((await h.call('GET', `/v1/workspaces/${h.ids().workspace}/project-summaries`, { token: robin })).body as { project_id: string; references: number }[]).find((p) => p.project_id === sto)!.references;
    // The seed's one reference and this one, however often it is filed.
    expect(await summary()).toBe(2);
    const comment = await h.call('POST', `${refs()}/${id}/comments`, { token: tomas, body: { body: '  Worth a read  ' } });
    expect(comment.body).toMatchObject({ body: 'Worth a read', author: { display_name: 'Tomás Ferreira' } });
    expect((await h.call('POST', `${refs()}/${id}/comments`, { token: tomas, body: { body: '   ' } })).status).toBe(400);
    expect((await h.call('GET', `${refs()}/${id}/comments`, { token: robin })).body.comments.map((c: { body: string }) => c.body)).toEqual(['Worth a read']);
    expect((await list(robin)).find((r) => r.id === id)).toMatchObject({ comments: 1, task: null });

    const refused = await h.call('DELETE', `${refs()}/${id}`, { token: tomas });
    expect(refused.status).toBe(403);
    expect(refused.body.error.message).toBe('Only Robin, who added it, and admins can delete it.');
    expect((await h.call('DELETE', `${refs()}/${id}`, { token: maya })).status).toBe(204);
    expect((await h.call('GET', `${refs()}/${id}/comments`, { token: robin })).status).toBe(404);

    expect(await kinds()).toEqual([
      ['reference.deleted', 'Roasting curves', false, null],
      ['reference.commented', 'Roasting curves', false, null],
      ['reference.filed', 'Roasting curves', false, null],
      ['reference.filed', 'Roasting curves', false, 'STO-2'],
      ['reference.shared', 'Roasting curves', false, null],
    ]);
  });

  it('lets an admin delete only what the team sees', async () => {
    const id = (await add(robin, { shared: false })).body.reference.id;
    expect((await h.call('DELETE', `${refs()}/${id}`, { token: maya })).status).toBe(404);
    expect((await h.call('DELETE', `${refs()}/${id}`, { token: robin })).status).toBe(204);
  });

  it('files a reference under a task made from it', async () => {
    const id = (await add(robin, {})).body.reference.id;
    const made = await h.call('POST', `/v1/projects/${sto}/tasks`, { token: tomas, body: { title: 'Roast darker', description: null, assignee_id: null, due_on: null, reference_id: id, file_reference: true } });
    expect(made.status).toBe(201);
    expect((await list(robin)).find((r) => r.id === id)?.task?.key).toBe(made.body.key);
    const priv = (await add(robin, { shared: false })).body.reference.id;
    const refused = await h.call('POST', `/v1/projects/${sto}/tasks`, { token: robin, body: { title: 'Nope', description: null, assignee_id: null, due_on: null, reference_id: priv, file_reference: true } });
    expect(refused.status).toBe(409);
  });

  it('offers the reader what they sent and what other projects showed their team', async () => {
    const mine = (await add(tomas, { shared: false })).body.reference.id;
    const bil = h.ids().billing;
    const other = (await h.call('POST', `/v1/projects/${bil}/references/link`, { token: maya, body: { url: 'https://example.org/x', title: 'Ledger', note: '', task: null, shared: true } })).body.reference.id;
    const hidden = (await h.call('POST', `/v1/projects/${bil}/references/link`, { token: maya, body: { url: 'https://example.org/y', title: 'Maya only', note: '', task: null, shared: false } })).body.reference.id;
    const choices = (await h.call('GET', `${refs()}/choices`, { token: tomas })).body.references as { id: string; project: { key: string } }[];
    const ids = choices.map((c) => c.id);
    expect(ids).toContain(mine);
    expect(ids).toContain(other);
    expect(ids).not.toContain(hidden);
    expect(choices.find((c) => c.id === other)?.project.key).toBe('BIL');

    // The palette finds by title what the reader may see, and no one else's private reference.
    const find = async (token: string, q: string) => (await h.call('GET', `/v1/workspaces/${h.ids().workspace}/find?q=${q}`, { token })).body.references;
    expect(await find(tomas, 'ledger')).toEqual([{ id: other, title: 'Ledger', project_key: 'BIL' }]);
    expect(await find(tomas, 'maya%20only')).toEqual([]);
    expect(await find(maya, 'maya%20only')).toHaveLength(1);
  });
});

describe('memory from a reference', () => {
  it('suggests a line for review, only from what the team sees', async () => {
    const shown = (await add(robin, { note: 'Roast darker in winter' })).body.reference.id;
    const hidden = (await add(robin, { shared: false })).body.reference.id;
    const refused = await h.call('POST', `${refs()}/${hidden}/memory`, { token: robin, body: { text: 'Follow Roasting curves' } });
    expect(refused.status).toBe(409);
    expect(refused.body.error.message).toBe("Show it to the team first. Context is the team's.");
    expect((await h.call('POST', `${refs()}/${shown}/memory`, { token: tomas, body: { text: '  ' } })).status).toBe(400);
    expect((await h.call('POST', `${refs()}/${shown}/memory`, { token: tomas, body: { text: 'Roast darker in winter' } })).status).toBe(204);
    const memory = (await h.call('GET', `/v1/projects/${sto}/memory`, { token: robin })).body.memory as { text: string; state: string; source: string; reference: { id: string } | null }[];
    expect(memory.find((m) => m.text === 'Roast darker in winter')).toMatchObject({ state: 'suggested', source: 'browser', reference: { id: shown } });
  });
});
