import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { demoPicture } from '../src/store/seed-direct.ts';
import { DEMO_EMAIL, StreamClient, startHarness, type Harness } from './helpers.ts';

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let maya: string;
const open: StreamClient[] = [];

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  maya = await h.signIn('maya@dovrel.test');
});
afterEach(async () => {
  for (const c of open.splice(0)) c.ws.terminate();
  await h.close();
});

async function openWith(token: string, userId: string): Promise<string> {
  const res = await h.call('POST', `/v1/workspaces/${ids.workspace}/conversations`, { token, body: { with: userId } });
  expect(res.status).toBe(200);
  return res.body.id;
}
const send = (token: string, id: string, body: unknown) => h.call('POST', `/v1/conversations/${id}/messages`, { token, body });
const detail = async (token: string, id: string) => (await h.call('GET', `/v1/conversations/${id}`, { token })).body;
const listItem = async (token: string, id: string) =>
  (await h.call('GET', `/v1/workspaces/${ids.workspace}/conversations`, { token })).body.conversations.find((c: { id: string }) => c.id === id);
const upload = (token: string, id: string, name: string, type: string, bytes: Uint8Array) =>
  fetch(`${h.base}/v1/conversations/${id}/files?name=${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': type },
    body: Buffer.from(bytes),
  });

describe('direct conversations', () => {
  it('opens one conversation per pair, from either side, and keeps strangers out', async () => {
    const id = await openWith(robin, ids.people.maya);
    expect(await openWith(maya, ids.people.demo)).toBe(id);
    const item = await listItem(maya, id);
    expect(item).toMatchObject({ with: { id: ids.people.demo }, unread: 0, muted: null });
    const tomas = await h.signIn('tomas@dovrel.test');
    expect((await h.call('GET', `/v1/conversations/${id}`, { token: tomas })).status).toBe(404);
    expect((await send(tomas, id, { body: 'hi' })).status).toBe(404);
    const self = await h.call('POST', `/v1/workspaces/${ids.workspace}/conversations`, { token: robin, body: { with: ids.people.demo } });
    expect(self.status).toBe(400);
  });

  it('counts unread per reader, reads forward only, and marking unread brings the last message back', async () => {
    const id = await openWith(robin, ids.people.maya);
    for (const body of ['one', 'two']) expect((await send(maya, id, { body })).status).toBe(201);
    await send(robin, id, { body: 'mine' });
    await send(maya, id, { body: 'three' });
    // Writing moves the writer's position to the message: only Maya's "three" counts for Robin, and
    // Robin's "mine" no longer counts for Maya once she wrote after it.
    expect(await listItem(robin, id)).toMatchObject({ unread: 1, last_seq: 4 });
    expect(await listItem(maya, id)).toMatchObject({ unread: 0 });

    const steps: [string, () => Promise<unknown>, number, number][] = [
      ['read to the end', () => h.call('POST', `/v1/conversations/${id}/read`, { token: robin, body: { seq: 4 } }), 4, 0],
      ['reading an older seq never goes back', () => h.call('POST', `/v1/conversations/${id}/read`, { token: robin, body: { seq: 1 } }), 4, 0],
      ['mark unread', () => h.call('POST', `/v1/conversations/${id}/unread`, { token: robin }), 3, 1],
      ['reading past the end stops at the end', () => h.call('POST', `/v1/conversations/${id}/read`, { token: robin, body: { seq: 99 } }), 4, 0],
    ];
    for (const [what, act, readSeq, unread] of steps) {
      await act();
      expect((await detail(robin, id)).read_seq, what).toBe(readSeq);
      expect((await listItem(robin, id)).unread, what).toBe(unread);
    }
    // A deleted message is not unread.
    const last = (await detail(maya, id)).messages.at(-1);
    await h.call('POST', `/v1/conversations/${id}/unread`, { token: robin });
    await h.call('DELETE', `/v1/conversations/${id}/messages/${last.id}`, { token: maya });
    expect((await listItem(robin, id)).unread).toBe(0);
  });

  it('edits, deletes and reactions belong to the right people, and a quote of a deleted message says so', async () => {
    const id = await openWith(robin, ids.people.maya);
    const first = (await send(maya, id, { body: 'Ship it?' })).body;
    const answer = (await send(robin, id, { body: 'Yes', reply_to: first.id })).body;
    expect(answer.reply_to).toMatchObject({ id: first.id, body: 'Ship it?', author: { id: ids.people.maya } });
    expect((await h.call('PATCH', `/v1/conversations/${id}/messages/${first.id}`, { token: robin, body: { body: 'No' } })).status).toBe(403);
    expect((await h.call('PATCH', `/v1/conversations/${id}/messages/${first.id}`, { token: maya, body: { body: 'Ship it today?' } })).status).toBe(204);
    for (const [token, on] of [[robin, true], [maya, true], [robin, true], [maya, false]] as const) {
      await h.call('POST', `/v1/conversations/${id}/messages/${first.id}/reactions`, { token, body: { emoji: '👍', on } });
    }
    const bad = await h.call('POST', `/v1/conversations/${id}/messages/${first.id}/reactions`, { token: robin, body: { emoji: '<b>', on: true } });
    expect(bad.status).toBe(400);
    let m = (await detail(robin, id)).messages[0];
    expect(m).toMatchObject({ body: 'Ship it today?', edited_at: expect.any(String), reactions: [{ emoji: '👍', people: [{ id: ids.people.demo }] }] });
    expect((await h.call('DELETE', `/v1/conversations/${id}/messages/${first.id}`, { token: robin })).status).toBe(403);
    expect((await h.call('DELETE', `/v1/conversations/${id}/messages/${first.id}`, { token: maya })).status).toBe(204);
    [m] = (await detail(robin, id)).messages;
    expect(m).toMatchObject({ deleted: true, body: '', reactions: [] });
    expect((await detail(robin, id)).messages[1].reply_to).toMatchObject({ id: first.id, deleted: true, body: '' });
    expect((await send(robin, id, { body: 'x'.repeat(8001) })).status).toBe(400);
    expect((await send(robin, id, { body: '   ' })).status).toBe(400);
  });

  it('keeps files to the conversation: pictures by their bytes, served sandboxed, sent once, dropped only unsent', async () => {
    const id = await openWith(robin, ids.people.maya);
    const fake = await upload(robin, id, 'cat.png', 'image/png', new TextEncoder().encode('<script>alert(1)</script>'));
    expect(fake.status).toBe(400);
    const page = (await (await upload(robin, id, 'notes.html', 'text/html', new TextEncoder().encode('<h1>hi</h1>'))).json()) as { id: string };
    const pic = (await (await upload(robin, id, '', 'application/octet-stream', demoPicture(8, 8))).json()) as { id: string; name: string; content_type: string };
    expect(pic).toMatchObject({ name: 'pasted', content_type: 'image/png' });
    // Before it is sent, only who added it can fetch it.
    expect((await h.call('GET', `/v1/conversations/${id}/files/${pic.id}`, { token: maya })).status).toBe(404);
    expect((await send(maya, id, { body: '', files: [pic.id] })).status).toBe(400);
    const sent = await send(robin, id, { body: '', files: [pic.id, page.id] });
    expect(sent.status).toBe(201);
    expect(sent.body.files.map((f: { id: string }) => f.id)).toEqual([pic.id, page.id]);
    expect((await send(robin, id, { body: 'again', files: [pic.id] })).status).toBe(400);
    expect((await h.call('DELETE', `/v1/conversations/${id}/files/${pic.id}`, { token: robin })).status).toBe(400);

    const served = await h.call('GET', `/v1/conversations/${id}/files/${page.id}`, { token: maya });
    expect(served.headers.get('content-type')).toBe('application/octet-stream');
    expect(served.headers.get('content-disposition')).toMatch(/^attachment/);
    expect(served.headers.get('content-security-policy')).toContain('sandbox');
    const picture = await h.call('GET', `/v1/conversations/${id}/files/${pic.id}`, { token: maya });
    expect(picture.headers.get('content-type')).toBe('image/png');

    const other = await openWith(robin, ids.people.tomas);
    expect((await h.call('GET', `/v1/conversations/${other}/files/${pic.id}`, { token: robin })).status).toBe(404);
    const waiting = (await (await upload(robin, id, 'a.txt', 'text/plain', new Uint8Array([65]))).json()) as { id: string };
    expect((await h.call('DELETE', `/v1/conversations/${id}/files/${waiting.id}`, { token: maya })).status).toBe(404);
    expect((await h.call('DELETE', `/v1/conversations/${id}/files/${waiting.id}`, { token: robin })).status).toBe(204);
    const big = await upload(robin, id, 'big.bin', 'application/octet-stream', new Uint8Array(10 * 1024 * 1024 + 1));
    expect(big.status).toBe(413);
  });

  it('shows a card to each reader as they may open it, and links what was made from a message', async () => {
    const made = await h.call('POST', `/v1/projects/${ids.partnerApp}/tasks`, {
      token: robin,
      body: { title: 'Reorder button', description: null, assignee_id: null, due_on: null },
    });
    expect(made.status).toBe(201);
    const open = await h.call('POST', `/v1/projects/${ids.storefront}/tasks`, {
      token: robin,
      body: { title: 'Cart badge', description: null, assignee_id: null, due_on: null },
    });
    const tomas = await h.signIn('tomas@dovrel.test');
    const id = await openWith(robin, ids.people.tomas);
    const msg = (await send(robin, id, { body: 'Look', cards: [{ kind: 'task', id: made.body.id }, { kind: 'task', id: made.body.id }] })).body;
    expect(msg.cards).toHaveLength(1);
    // Robin is in the partner app, Tomás is not.
    expect(msg.cards[0]).toMatchObject({ kind: 'task', key: 'RPA-' + made.body.number, title: 'Reorder button', made: false, project_key: 'RPA' });
    expect((await detail(tomas, id)).messages[0].cards).toEqual([{ kind: 'closed', of: 'task', sender_owns: false }]);
    // Tomás cannot point at what he cannot open.
    expect((await send(tomas, id, { body: 'x', cards: [{ kind: 'task', id: made.body.id }] })).status).toBe(400);

    const from = (await send(tomas, id, { body: 'Make this a task' })).body;
    const link = await h.call('POST', `/v1/conversations/${id}/messages/${from.id}/made`, { token: tomas, body: { card: { kind: 'task', id: open.body.id } } });
    expect(link.status).toBe(204);
    const card = (await detail(robin, id)).messages[1].cards[0];
    expect(card).toMatchObject({ kind: 'task', made: true, made_by: { id: ids.people.tomas }, project_key: 'STO', state: 'ready' });
  });

  it('mutes for the reader only; a timed mute must lie ahead', async () => {
    const id = await openWith(robin, ids.people.maya);
    const until = new Date(h.clock.now + 3600_000).toISOString();
    const cases: [unknown, number, unknown][] = [
      [{ mute: 'always' }, 200, {}],
      [{ mute: 'until', until }, 200, { until }],
      [{ mute: 'until', until: new Date(h.clock.now - 1000).toISOString() }, 400, undefined],
      [{ mute: 'until', until: 'soon' }, 400, undefined],
      [{ mute: 'off' }, 200, null],
    ];
    for (const [body, status, muted] of cases) {
      const res = await h.call('PUT', `/v1/conversations/${id}/mute`, { token: robin, body });
      expect(res.status, JSON.stringify(body)).toBe(status);
      if (status === 200) expect(res.body.muted).toEqual(muted);
    }
    await h.call('PUT', `/v1/conversations/${id}/mute`, { token: robin, body: { mute: 'always' } });
    expect((await listItem(robin, id)).muted).toEqual({});
    expect((await listItem(maya, id)).muted).toBeNull();
  });

  it('tells both people of a new message over the stream, but a read position only to its reader', async () => {
    const id = await openWith(robin, ids.people.maya);
    const join = async (token: string) => {
      const s = await StreamClient.open(h.base, `/v1/workspaces/${ids.workspace}/conversations/stream`);
      open.push(s);
      s.send({ type: 'hello', token, after: 0 });
      expect(await s.next()).toEqual({ type: 'ready' });
      await s.until('here');
      return s;
    };
    const r = await join(robin);
    const m = await join(maya);
    await r.until('here');
    await send(maya, id, { body: 'hello' });
    expect(await r.next()).toEqual({ type: 'changed', conversation_id: id });
    expect(await m.next()).toEqual({ type: 'changed', conversation_id: id });
    await h.call('POST', `/v1/conversations/${id}/read`, { token: robin, body: { seq: 1 } });
    expect(await r.next()).toEqual({ type: 'changed', conversation_id: id });
    await h.call('PUT', `/v1/conversations/${id}/mute`, { token: maya, body: { mute: 'always' } });
    // Maya hears her own mute, and nothing about Robin's reading before it.
    expect(await m.next()).toEqual({ type: 'changed', conversation_id: id });
    await expect(r.next(200)).rejects.toThrow('no message came');
  });
});
