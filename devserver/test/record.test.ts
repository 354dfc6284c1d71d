import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { suggestMemory, waitingMemory } from '../src/store/record-memory.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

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
