import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { makeProject, startHarness, type Harness } from './helpers.ts';

// What goes with tasks over a real socket: files and pictures, saved views, notes, bug reports and
// their recordings, and pages linked to tasks.
let h: Harness;
let ids: ReturnType<Harness['ids']>;
const tokens: Record<string, string> = {};
let project: { id: string; key: string };
let made = 0;

beforeAll(async () => {
  h = await startHarness();
  ids = h.ids();
  for (const who of ['demo', 'maya', 'tomas', 'priya', 'jonas']) tokens[who] = await h.signIn(`${who}@dovrel.test`);
});
afterAll(() => h.close());
beforeEach(async () => {
  made++;
  project = await makeProject(h, tokens.maya, `Files ${made}`, `FL${made}`);
});

const as = (who: string) => ({ token: tokens[who] });
const PNG = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082', 'hex');
const WEBM = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), Buffer.alloc(60, 1)]);

async function upload(who: string, name: string, bytes: Buffer, type: string) {
  const res = await fetch(`${h.base}/v1/projects/${project.id}/files?name=${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${tokens[who]}`, 'Content-Type': type },
    body: new Uint8Array(bytes),
  });
  return { status: res.status, body: (await res.json()) as any };
}

describe('task files', () => {
  it('keeps a picture under a file id, serves it to readers and lists it on the task made with it', async () => {
    const pic = await upload('maya', 'menu.png', PNG, 'image/png');
    expect(pic.status).toBe(201);
    expect(pic.body).toMatchObject({ name: 'menu.png', size: PNG.length, content_type: 'image/png' });
    expect(pic.body.id).toMatch(/^[0-9a-f-]{36}$/);
    const notes = await upload('maya', '../../notes.txt', Buffer.from('hello'), 'text/plain');
    expect(notes.body).toMatchObject({ name: 'notes.txt', content_type: 'text/plain' });

    const task = await h.call('POST', `/v1/projects/${project.id}/tasks`, {
      ...as('maya'),
      body: { title: 'Menu', description: `![menu.png](dovrel-file:${pic.body.id} "320")`, assignee_id: null, due_on: null, files: [pic.body.id, notes.body.id] },
    });
    expect(task.status, task.text).toBe(201);
    const detail = await h.call('GET', `/v1/projects/${project.id}/tasks/1`, as('priya'));
    expect(detail.body.files.map((f: any) => f.name)).toEqual(['menu.png', 'notes.txt']);

    const got = await fetch(`${h.base}/v1/projects/${project.id}/files/${pic.body.id}`, { headers: { Authorization: `Bearer ${tokens.priya}` } });
    expect(got.headers.get('content-type')).toBe('image/png');
    expect(Buffer.from(await got.arrayBuffer()).equals(PNG)).toBe(true);
    // Anything but a picture leaves as a download, never as a page of this origin.
    const text = await fetch(`${h.base}/v1/projects/${project.id}/files/${notes.body.id}`, { headers: { Authorization: `Bearer ${tokens.priya}` } });
    expect([text.headers.get('content-type'), text.headers.get('content-disposition')]).toEqual(['application/octet-stream', "attachment; filename*=UTF-8''notes.txt"]);
    // Someone who cannot open the project gets nothing.
    const outsider = await fetch(`${h.base}/v1/projects/${project.id}/files/${pic.body.id}`, { headers: { Authorization: `Bearer ${tokens.jonas}` } });
    expect(outsider.status).toBe(404);
    // A file a task keeps stays.
    const drop = await h.call('DELETE', `/v1/projects/${project.id}/files/${notes.body.id}`, as('maya'));
    expect([drop.status, drop.body.error.message]).toEqual([400, `${project.key}-1 keeps this file, so it stays.`]);
  });

  it.each([
    ['a file over 10 MB', 'big.bin', Buffer.alloc(10 * 1024 * 1024 + 1), 'application/octet-stream', 413, 'Keep a file under 10 MB.'],
    ['text sent as a picture', 'fake.png', Buffer.from('<svg onload="x()">'), 'image/png', 400, 'fake.png is not a picture it can show.'],
    ['an empty file', 'empty.txt', Buffer.alloc(0), 'text/plain', 400, 'The file is empty.'],
  ])('refuses %s and keeps nothing', async (_what, name, bytes, type, status, message) => {
    const before = h.store.fingerprint();
    const res = await upload('maya', name, bytes, type);
    expect([res.status, res.body.error.message]).toEqual([status, expect.stringContaining(message)]);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('lets only who uploaded a file drop it', async () => {
    const pic = await upload('maya', 'a.png', PNG, 'image/png');
    expect((await h.call('DELETE', `/v1/projects/${project.id}/files/${pic.body.id}`, as('tomas'))).status).toBe(403);
    expect((await h.call('DELETE', `/v1/projects/${project.id}/files/${pic.body.id}`, as('maya'))).status).toBe(204);
    expect((await h.call('GET', `/v1/projects/${project.id}/files/${pic.body.id}`, as('maya'))).status).toBe(404);
  });
});

describe('saved views', () => {
  it('lists the reader’s own and shared views, tells the project of shared ones, and only the owner changes them', async () => {
    const mine = await h.call('POST', `/v1/projects/${project.id}/views`, { ...as('maya'), body: { name: 'Mine', layout: 'list', filters: [{ key: 'waiting' }] } });
    const shared = await h.call('POST', `/v1/projects/${project.id}/views`, { ...as('maya'), body: { name: 'Ours', shared: true, display: { group: 'label' } } });
    expect(mine.status, mine.text).toBe(201);
    expect(shared.body).toMatchObject({ name: 'Ours', shared: true, layout: 'board', filters: [], display: { group: 'label' }, owner: { id: ids.people.maya } });
    const names = async (who: string) => (await h.call('GET', `/v1/projects/${project.id}/views`, as(who))).body.views.map((v: any) => v.name);
    expect(await names('maya')).toEqual(['Mine', 'Ours']);
    expect(await names('tomas')).toEqual(['Ours']);

    const rename = await h.call('PATCH', `/v1/projects/${project.id}/views/${shared.body.id}`, { ...as('tomas'), body: { name: 'Theirs' } });
    expect([rename.status, rename.body.error.message]).toEqual([403, 'Only Maya Lindqvist changes this view.']);
    const hidden = await h.call('PATCH', `/v1/projects/${project.id}/views/${mine.body.id}`, { ...as('tomas'), body: { name: 'Theirs' } });
    expect(hidden.status).toBe(404);
    expect((await h.call('PATCH', `/v1/projects/${project.id}/views/${shared.body.id}`, { ...as('maya'), body: { name: 'Our week' } })).status).toBe(200);
    expect((await h.call('DELETE', `/v1/projects/${project.id}/views/${shared.body.id}`, as('maya'))).status).toBe(204);
    const told = h.store.events.get(project.id)!.filter((e) => e.kind === 'task_view.changed').map((e) => [e.payload.action, e.payload.name]);
    // The private view's name never reaches the project.
    expect(told).toEqual([
      ['shared', 'Ours'],
      ['changed', 'Our week'],
      ['deleted', 'Our week'],
    ]);
  });

  it.each([
    ['no name', { name: ' ' }, 'Give the view a name.'],
    ['a long name', { name: 'x'.repeat(61) }, 'A view name has at most 60 characters.'],
    ['an unknown layout', { name: 'A', layout: 'table' }, 'The layout is board, list or canvas.'],
    ['filters that are not a list', { name: 'A', filters: { key: 'state' } }, 'The filters must be a list.'],
  ])('refuses a view with %s', async (_what, body, message) => {
    const res = await h.call('POST', `/v1/projects/${project.id}/views`, { ...as('maya'), body });
    expect([res.status, res.body.error.message]).toEqual([400, message]);
  });
});

describe('bug reports', () => {
  const report = (fields: Record<string, unknown> = {}) => ({
    page_url: 'https://shop.example/cart?x=1',
    browser: 'Chrome 131, Linux, 1440x900',
    what_happened: 'The cart empties after signing in.',
    steps: [{ at: 1.5, kind: 'click', what: 'Sign in' }],
    console: [{ at: 2, level: 'error', text: 'TypeError: cart is null' }],
    network: [
      { at: 2.1, method: 'post', url: 'https://shop.example/api/cart', status: 500, ms: 84, failed: true, sent: '{"token":"********"}', came_back: 'oops' },
      { at: 2.2, method: 'GET', url: 'https://shop.example/api/me', status: 200, ms: 12, failed: false, sent: 'kept?', came_back: 'kept?' },
    ],
    masked: 1,
    recording: WEBM.toString('base64'),
    recording_seconds: 30,
    total_seconds: 90,
    ...fields,
  });

  it('makes a bug task with its report and recording, found by page', async () => {
    const sent = await h.call('POST', `/v1/projects/${project.id}/bugs`, { ...as('priya'), body: report() });
    expect(sent.status, sent.text).toBe(201);
    expect(sent.body.task).toMatchObject({ number: 1, kind: 'bug', title: 'Bug on shop.example/cart', state: 'ready', description: 'The cart empties after signing in.' });
    const got = await h.call('GET', `/v1/projects/${project.id}/tasks/1/bug`, as('tomas'));
    expect(got.body).toMatchObject({ page_url: 'https://shop.example/cart?x=1', has_recording: true, recording_seconds: 30, total_seconds: 90, masked: 1, reported_by: { id: ids.people.priya }, while_task: null });
    // Bodies are kept only for failed calls.
    expect(got.body.network.map((n: any) => [n.method, n.sent, n.came_back])).toEqual([
      ['POST', '{"token":"********"}', 'oops'],
      ['GET', null, null],
    ]);
    const video = await fetch(`${h.base}/v1/projects/${project.id}/tasks/1/bug/recording`, { headers: { Authorization: `Bearer ${tokens.tomas}` } });
    expect(video.headers.get('content-type')).toBe('video/webm');
    expect(Buffer.from(await video.arrayBuffer()).equals(WEBM)).toBe(true);

    const onPage = await h.call('GET', `/v1/projects/${project.id}/bugs?page=${encodeURIComponent('https://shop.example/cart/')}`, as('tomas'));
    expect(onPage.body.bugs.map((b: any) => b.key)).toEqual([`${project.key}-1`]);
    const link = await h.call('POST', `/v1/projects/${project.id}/page/links`, { ...as('tomas'), body: { url: 'https://shop.example/cart#top', task_number: 1 } });
    expect(link.status, link.text).toBe(201);
    const links = await h.call('GET', `/v1/projects/${project.id}/page?url=${encodeURIComponent('https://shop.example/cart')}`, as('tomas'));
    expect(links.body.links.map((l: any) => l.task.key)).toEqual([`${project.key}-1`]);
    expect(links.body.bugs).toHaveLength(1);
  });

  it('answers 404 for a task without a report, and a report without a recording has none to fetch', async () => {
    await h.call('POST', `/v1/projects/${project.id}/tasks`, { ...as('maya'), body: { title: 'Plain', description: null, assignee_id: null, due_on: null } });
    expect((await h.call('GET', `/v1/projects/${project.id}/tasks/1/bug`, as('maya'))).status).toBe(404);
    await h.call('POST', `/v1/projects/${project.id}/bugs`, { ...as('maya'), body: report({ recording: null, recording_seconds: null }) });
    expect((await h.call('GET', `/v1/projects/${project.id}/tasks/2/bug`, as('maya'))).body.has_recording).toBe(false);
    expect((await h.call('GET', `/v1/projects/${project.id}/tasks/2/bug/recording`, as('maya'))).status).toBe(404);
  });

  it.each([
    ['a page that is not a web address', { page_url: 'javascript:alert(1)' }, 'The page must be an http or https address.'],
    ['a recording that is not a video', { recording: Buffer.from('not a video').toString('base64') }, 'The recording must be a WebM video.'],
    ['a step without its time', { steps: [{ kind: 'click', what: 'x' }] }, 'must be a number of seconds.'],
  ])('refuses %s and makes nothing', async (_what, fields, message) => {
    const before = h.store.fingerprint();
    const res = await h.call('POST', `/v1/projects/${project.id}/bugs`, { ...as('maya'), body: report(fields) });
    expect([res.status, res.body.error.message]).toEqual([400, expect.stringContaining(message)]);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('task notes', () => {
  it('keeps a note with its files and tells the project', async () => {
    await h.call('POST', `/v1/projects/${project.id}/tasks`, { ...as('maya'), body: { title: 'Menu', description: null, assignee_id: null, due_on: null } });
    const note = await h.call('POST', `/v1/projects/${project.id}/tasks/1/notes`, {
      ...as('tomas'),
      body: { text: 'Printer quote attached.', files: [{ name: 'quote #1.txt', mime: 'text/plain', data: Buffer.from('42 EUR').toString('base64') }] },
    });
    expect(note.status, note.text).toBe(201);
    expect(note.body).toMatchObject({ text: 'Printer quote attached.', files: [{ name: 'quote #1.txt', size: 6 }] });
    expect(h.store.events.get(project.id)!.at(-1)).toMatchObject({ kind: 'task.note_added', payload: { task: { number: 1 }, note_id: note.body.id } });
    const list = await h.call('GET', `/v1/projects/${project.id}/tasks/1/notes`, as('priya'));
    expect(list.body.notes).toHaveLength(1);
    const file = await fetch(`${h.base}/v1/projects/${project.id}/tasks/1/notes/${note.body.id}/${encodeURIComponent('quote #1.txt')}`, { headers: { Authorization: `Bearer ${tokens.priya}` } });
    expect(await file.text()).toBe('42 EUR');
  });
});
