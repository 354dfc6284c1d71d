import { unzipSync, strFromU8 } from 'fflate';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { appendEvent } from '../src/store/event-log.ts';
import { suggestMemory, waitingMemory } from '../src/store/record-memory.ts';
import { scanEvents, searchRecord } from '../src/store/record-search.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until } from './runner-support.ts';

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let maya: string;

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  maya = await h.signIn('maya@dovrel.test');
});
afterEach(() => h.close());

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body }),
  patch: (p: string, body?: unknown) => h.call('PATCH', `/v1${p}`, { token, body }),
  put: (p: string, body?: unknown) => h.call('PUT', `/v1${p}`, { token, body }),
});
const kinds = (projectId: string) => h.store.events.get(projectId)!.map((e) => e.kind);
const memory = async (token: string) => (await as(token).get(`/projects/${ids.storefront}/memory`)).body.memory as any[];

describe('memory', () => {
  it('keeps a written line at once; a suggested one waits until a person accepts it', async () => {
    const written = await as(robin).post(`/projects/${ids.storefront}/memory`, { text: '  Tabs, not spaces.  ', bot_id: null, personal: false });
    expect(written.status, written.text).toBe(200);
    expect(written.body).toMatchObject({ text: 'Tabs, not spaces.', state: 'accepted', source: 'hand', personal: false, suggested_by: { id: ids.people.demo } });

    const line = suggestMemory(h.store, ids.storefront, ids.people.maya, { text: 'The API answers in UTC.', source: 'browser', reference: { id: 'r1', site: 'example.test', note: null } });
    expect(waitingMemory(h.store, ids.storefront).map((m) => m.id)).toEqual([line.id]);
    expect((await memory(robin)).find((m) => m.id === line.id)).toMatchObject({ state: 'suggested', source: 'browser', reference: { site: 'example.test' } });

    const edited = await as(robin).patch(`/projects/${ids.storefront}/memory/${line.id}`, { text: 'The API answers in UTC, always.' });
    expect(edited.body).toMatchObject({ text: 'The API answers in UTC, always.', state: 'suggested' });
    expect((await as(robin).post(`/projects/${ids.storefront}/memory/${line.id}/accept`)).status).toBe(204);
    expect(waitingMemory(h.store, ids.storefront)).toEqual([]);
    expect((await memory(maya)).find((m) => m.id === line.id)).toMatchObject({ state: 'accepted', reviewed_by: { id: ids.people.demo } });
    // Accepting twice is refused; a kept line can still be forgotten, once.
    expect((await as(maya).post(`/projects/${ids.storefront}/memory/${line.id}/accept`)).status).toBe(409);
    expect((await as(maya).post(`/projects/${ids.storefront}/memory/${line.id}/dismiss`)).status).toBe(204);
    expect((await as(maya).post(`/projects/${ids.storefront}/memory/${line.id}/dismiss`)).status).toBe(409);
    expect(kinds(ids.storefront).slice(-5)).toEqual(['memory.written', 'memory.suggested', 'memory.edited', 'memory.accepted', 'memory.dismissed']);
  });

  it.each([
    ['an empty line', { text: '   ' }, 400],
    ['a line over 2,000 characters', { text: 'x'.repeat(2001) }, 400],
    ['a line for a bot that does not exist', { text: 'Be brief', bot_id: 'bot_nope' }, 404],
  ])('refuses %s and changes nothing', async (_, body, status) => {
    const before = h.store.fingerprint();
    expect((await as(robin).post(`/projects/${ids.storefront}/memory`, body)).status).toBe(status);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('answers only people who may open the project, and unknown lines with 404', async () => {
    const jonas = await h.signIn('jonas@dovrel.test');
    expect((await as(jonas).get(`/projects/${ids.billing}/memory`)).status).toBe(404);
    expect((await as(robin).post(`/projects/${ids.storefront}/memory/mem_nope/accept`)).status).toBe(404);
    expect((await as(robin).patch(`/projects/${ids.storefront}/memory/mem_nope`, { text: 'x' })).status).toBe(404);
  });
});

describe('decisions', () => {
  it('records one by hand, on a task or not, newest first, and tells the project', async () => {
    const first = await as(robin).post(`/projects/${ids.storefront}/decisions`, { text: 'Ship on Fridays.', task_number: null });
    expect(first.status, first.text).toBe(200);
    h.clock.now += 1000;
    const second = await as(maya).post(`/projects/${ids.storefront}/decisions`, { text: 'Keep the cart in local storage.', task_number: 2 });
    expect(second.body).toMatchObject({ source: 'hand', made_by: { id: ids.people.maya }, task: { key: 'STO-2', number: 2 } });
    const list = (await as(robin).get(`/projects/${ids.storefront}/decisions`)).body;
    expect(list.last_seq).toBe(h.store.lastSeq(ids.storefront));
    expect(list.decisions.slice(0, 2).map((d: any) => d.text)).toEqual(['Keep the cart in local storage.', 'Ship on Fridays.']);
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'decision.recorded', payload: { decision_id: second.body.id, task_number: 2, source: 'hand' } });
  });

  it('keeps the decisions the log told of before, and refuses a task that does not exist', async () => {
    const list = (await as(robin).get(`/projects/${ids.storefront}/decisions`)).body.decisions;
    expect(list).toContainEqual(expect.objectContaining({ text: 'Checkout stays on one page; address and payment fold open in place.', source: 'hand', made_by: expect.objectContaining({ id: ids.people.demo }) }));
    const before = h.store.fingerprint();
    expect((await as(robin).post(`/projects/${ids.storefront}/decisions`, { text: 'x', task_number: 999 })).status).toBe(400);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('instructions and what an agent is told', () => {
  it('gives the goal, the instructions, kept memory and decisions, in that order, and nothing waiting', async () => {
    const put = await as(robin).put(`/projects/${ids.storefront}/instructions`, { text: '# Guide\n\nAsk before adding a dependency.\n' });
    expect(put.body).toMatchObject({ text: '# Guide\n\nAsk before adding a dependency.', by: { id: ids.people.demo } });
    expect(h.store.events.get(ids.storefront)!.at(-1)!.kind).toBe('instructions.changed');
    // The same words again change nothing.
    const seq = h.store.lastSeq(ids.storefront);
    await as(robin).put(`/projects/${ids.storefront}/instructions`, { text: '# Guide\n\nAsk before adding a dependency.' });
    expect(h.store.lastSeq(ids.storefront)).toBe(seq);

    await as(robin).post(`/projects/${ids.storefront}/memory`, { text: 'Prices keep their currency sign.' });
    suggestMemory(h.store, ids.storefront, ids.people.maya, { text: 'Not yet accepted line.', source: 'session' });
    await as(robin).post(`/projects/${ids.storefront}/decisions`, { text: 'One page checkout.', task_number: null });
    const context = (await as(robin).get(`/projects/${ids.storefront}/context`)).body;
    const at = (words: string) => context.text.indexOf(words);
    const order = ['## The goal', 'under a minute', '## Instructions', 'Ask before adding', '## Memory', 'currency sign', '## Decisions', 'One page checkout'].map(at);
    expect(order.every((i: number) => i >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    expect(context.text).not.toContain('Not yet accepted');
    expect(context.words).toBe(context.text.split(/\s+/).filter(Boolean).length);
  });

  it('refuses instructions over 20,000 characters', async () => {
    expect((await as(robin).put(`/projects/${ids.storefront}/instructions`, { text: 'x'.repeat(20_001) })).status).toBe(400);
  });

  it('a session started after a change is told the new context before its first message', async () => {
    const box = await joinRunner(h, DEMO_EMAIL);
    try {
      await as(robin).post(`/projects/${ids.storefront}/memory`, { text: 'Every price is in cents.' });
      const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
        prompt: 'Say hello', machine_id: box.machineId, agent: 'claude-code', folder: box.repo, environment: 'dev', task_number: null, audience: null, attachments: [],
      });
      expect(res.status, res.text).toBe(201);
      const thought = await until('the context thought', () =>
        (h.store.sessionEvents.get(res.body.id) ?? []).map((e) => e.update as any).find((u) => u?.type === 'agent_thought' && /context/.test(u.text)),
      );
      expect(thought.text).toContain('Every price is in cents.');
    } finally {
      box.remove();
    }
  });
});

describe('changelog', () => {
  it('is written from reports; a line can be edited; publishing names the unreleased lines once', async () => {
    const before = (await as(robin).get(`/projects/${ids.storefront}/changelog`)).body;
    expect(before.unreleased).toEqual([expect.objectContaining({ id: 'cl_rep_gallery', kind: 'changed', text: 'Gallery images load on demand', task: { key: 'STO-3', number: 3 } })]);
    expect(before.versions).toEqual([]);
    const edited = await as(robin).patch(`/projects/${ids.storefront}/changelog/cl_rep_gallery`, { kind: 'added', text: 'Gallery pictures load as you scroll' });
    expect(edited.body).toMatchObject({ kind: 'added', text: 'Gallery pictures load as you scroll' });
    const published = await as(robin).post(`/projects/${ids.storefront}/changelog/publish`, { name: 'v1.0' });
    expect(published.status, published.text).toBe(200);
    const after = (await as(robin).get(`/projects/${ids.storefront}/changelog`)).body;
    expect(after.unreleased).toEqual([]);
    expect(after.versions).toMatchObject([{ name: 'v1.0', entries: [{ id: 'cl_rep_gallery', kind: 'added' }] }]);
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'changelog.published', payload: { name: 'v1.0', count: 1 } });
  });

  it.each([
    ['a name used already', 'V1.0', 409, 'already published'],
    ['nothing unreleased', 'v2', 409, 'nothing unreleased'],
    ['an empty name', '  ', 400, 'empty'],
  ])('refuses to publish %s', async (_, name, status, words) => {
    if (status === 409) await as(robin).post(`/projects/${ids.storefront}/changelog/publish`, { name: 'v1.0' });
    const res = await as(robin).post(`/projects/${ids.storefront}/changelog/publish`, { name });
    expect(res.status).toBe(status);
    expect(res.body.error?.message ?? res.text).toContain(words);
  });
});

describe('searching the record', () => {
  it('finds every kind by all its words, the last one as a prefix, newest first', async () => {
    await as(robin).post(`/projects/${ids.storefront}/decisions`, { text: 'Gallery thumbnails are square.', task_number: null });
    await as(robin).post(`/projects/${ids.storefront}/memory`, { text: 'Gallery pictures come from the CDN.' });
    const found = (await as(robin).get(`/projects/${ids.storefront}/record/search?q=${encodeURIComponent('gallery thum')}`)).body;
    expect(found.decisions.map((d: any) => d.text)).toEqual(['Gallery thumbnails are square.']);
    expect(found.memory).toEqual([]);
    expect(found.activity.map((e: any) => e.kind)).toEqual(['decision.recorded']);
    const gallery = (await as(robin).get(`/projects/${ids.storefront}/record/search?q=gallery`)).body;
    expect(gallery.reports.map((r: any) => r.id)).toEqual(['rep_gallery']);
    expect(gallery.changelog).toEqual([{ entry: expect.objectContaining({ id: 'cl_rep_gallery' }), version: null }]);
    expect(gallery.memory.map((m: any) => m.text)).toEqual(['Gallery pictures come from the CDN.']);
    const seqs = gallery.activity.map((e: any) => e.seq);
    expect(seqs).toEqual([...seqs].sort((a: number, b: number) => b - a));
    expect((await as(robin).get(`/projects/${ids.storefront}/record/search?q=${encodeURIComponent('  ;; ')}`)).body).toMatchObject({ activity: [], decisions: [], more: false });
  });

  it('takes in events as they arrive, agrees with a scan, and says when there are more than 50', () => {
    expect(searchRecord(h.store, ids.storefront, 'zebra').activity).toEqual([]);
    for (let i = 0; i < 60; i++) appendEvent(h.store, ids.storefront, 'note.posted', ids.people.maya, { text: `zebra crossing ${i}` });
    const found = searchRecord(h.store, ids.storefront, 'zebra cross');
    expect(found.activity).toHaveLength(50);
    expect(found.more).toBe(true);
    expect(found.activity.map((e) => e.seq)).toEqual(scanEvents(h.store, ids.storefront, 'zebra cross').map((e) => e.seq));
    expect(found.activity[0].payload.text).toBe('zebra crossing 59');
  });
});

describe('counts and export', () => {
  it('counts from a day on, and exports the chosen parts as one .zip without secret values', async () => {
    await as(robin).post(`/projects/${ids.storefront}/memory`, { text: 'Kept line.' });
    appendEvent(h.store, ids.storefront, 'secret.changed', ids.people.demo, { name: 'STRIPE_KEY', value: 'sk_live_never_shown' });
    const all = (await as(robin).get(`/projects/${ids.storefront}/record/counts`)).body;
    expect(all).toMatchObject({ reports: 1, memory: 1, changelog_versions: 0, activity: h.store.events.get(ids.storefront)!.length });
    const today = new Date(h.clock.now).toISOString().slice(0, 10);
    const recent = (await as(robin).get(`/projects/${ids.storefront}/record/counts?from=${today}`)).body;
    expect(recent.reports).toBe(0);
    expect(recent.activity).toBe(h.store.events.get(ids.storefront)!.filter((e) => e.created_at >= `${today}T00:00:00.000Z`).length);

    const res = await fetch(`${h.base}/v1/projects/${ids.storefront}/record/export?parts=memory,events&format=json`, { headers: { Authorization: `Bearer ${robin}` } });
    expect(res.status).toBe(200);
    expect(res.headers.get('Content-Disposition')).toMatch(/^attachment; filename="sto-record-\d{4}-\d{2}-\d{2}\.zip"$/);
    const files = unzipSync(new Uint8Array(await res.arrayBuffer()));
    expect(Object.keys(files).sort()).toEqual(['events.json', 'memory.json']);
    expect(JSON.parse(strFromU8(files['memory.json'])).map((m: any) => m.text)).toEqual(['Kept line.']);
    const events = strFromU8(files['events.json']);
    expect(events).toContain('STRIPE_KEY');
    expect(events).not.toContain('sk_live_never_shown');

    const md = await fetch(`${h.base}/v1/projects/${ids.storefront}/record/export?parts=changelog&format=markdown`, { headers: { Authorization: `Bearer ${robin}` } });
    expect(strFromU8(unzipSync(new Uint8Array(await md.arrayBuffer()))['changelog.md'])).toContain('- changed: Gallery images load on demand (STO-3)');
  });

  it.each([
    ['no part', 'parts=&format=json'],
    ['an unknown part', 'parts=memory,secrets&format=json'],
    ['an unknown format', 'parts=memory&format=pdf'],
    ['a bad day', 'parts=memory&format=json&from=yesterday'],
  ])('refuses an export with %s', async (_, query) => {
    expect((await as(robin).get(`/projects/${ids.storefront}/record/export?${query}`)).status).toBe(400);
  });
});
