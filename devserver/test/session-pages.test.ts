import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

// A long session read in pieces: its latest events first, then pages of the earlier ones, which
// together are exactly the whole log; without a query the answer is the whole log as before.

let h: Harness;
let robin: string;
let jonas: string;
let id: string;
let all: { seq: number; update: { type: string } }[];

const get = async (path: string, token = robin) => {
  const res = await h.call('GET', `/v1${path}`, { token });
  return { status: res.status, body: res.body as Record<string, any> };
};

beforeAll(async () => {
  h = await startHarness({ seed: 'demo' });
  robin = await h.signIn(DEMO_EMAIL);
  jonas = await h.signIn('jonas@dovrel.test');
  const mine = [...h.store.sessions.values()].find((s) => s.owner_id === h.ids().people.demo && s.audience === 'owner')!;
  id = mine.id;
  // Ten turns of 30 events each, after what the seed wrote.
  const updates: Record<string, unknown>[] = [];
  for (let turn = 0; turn < 10; turn++) {
    updates.push({ type: 'prompt', text: `Turn ${turn}`, attached: [] });
    for (let i = 0; i < 29; i++) updates.push({ type: 'agent_text', text: `${turn}.${i} ` });
  }
  const res = await h.call('POST', `/dev/sessions/${id}/events`, { body: { updates } });
  expect(res.status).toBe(201);
  all = (await get(`/sessions/${id}`)).body.events;
});
afterAll(() => h.close());

describe('a session read in pages', () => {
  it('answers the whole log, and nothing about older events, without a query', async () => {
    const { body } = await get(`/sessions/${id}`);
    expect(Object.keys(body).sort()).toEqual(['events', 'session']);
    expect(body.events.length).toBe(h.store.sessionEvents.get(id)!.length);
    expect(all.map((e) => e.seq)).toEqual(all.map((_, i) => all[0].seq + i));
  });

  it.each([
    // [tail, where it starts: counted back from the end, whether older ones exist]
    ['the first prompt among the last 45', 45, 30, true],
    ['a prompt exactly at the edge', 60, 60, true],
    ['the last 20 when no prompt is among them', 20, 20, true],
    ['nothing for 0', 0, 0, true],
  ] as const)('tail: %s', async (_name, tail, from, older) => {
    const { body } = await get(`/sessions/${id}?tail=${tail}`);
    expect(body.session.id).toBe(id);
    expect(body.events).toEqual(all.slice(all.length - from));
    expect(body.older).toBe(older);
  });

  it('a tail longer than the log is the whole log', async () => {
    const { body } = await get(`/sessions/${id}?tail=100000`);
    expect(body.events).toEqual(all);
    expect(body.older).toBe(false);
  });

  it('pages before the tail, oldest first within each, add up to the whole log', async () => {
    const tail = (await get(`/sessions/${id}?tail=45`)).body;
    let events = tail.events as typeof all;
    let older = tail.older as boolean;
    let pages = 0;
    while (older) {
      const { status, body } = await get(`/sessions/${id}/events?before=${events[0].seq}&limit=70`);
      expect(status).toBe(200);
      expect(body.events.length).toBeLessThanOrEqual(70);
      events = [...body.events, ...events];
      older = body.older;
      pages++;
    }
    expect(events).toEqual(all);
    expect(pages).toBe(Math.ceil((all.length - 30) / 70));
  });

  it('without "before" the newest page; with a seq past the end, the last events', async () => {
    expect((await get(`/sessions/${id}/events?limit=3`)).body).toEqual({ events: all.slice(-3), older: true });
    expect((await get(`/sessions/${id}/events?before=${all.at(-1)!.seq + 50}&limit=2`)).body.events).toEqual(all.slice(-2));
    expect((await get(`/sessions/${id}/events?before=${all[2].seq}&limit=10`)).body).toEqual({ events: all.slice(0, 2), older: false });
  });

  it.each([
    ['a negative tail', (): string => `/sessions/${id}?tail=-1`, 'robin', 400],
    ['a tail in words', (): string => `/sessions/${id}?tail=some`, 'robin', 400],
    ['a page of none', (): string => `/sessions/${id}/events?limit=0`, 'robin', 400],
    ['a page too long', (): string => `/sessions/${id}/events?limit=10001`, 'robin', 400],
    ['before 0', (): string => `/sessions/${id}/events?before=0`, 'robin', 400],
    ['pages of a session someone may not open', (): string => `/sessions/${id}/events?limit=5`, 'jonas', 404],
    ['the tail of a session someone may not open', (): string => `/sessions/${id}?tail=5`, 'jonas', 404],
    ['pages of no session', (): string => '/sessions/s_nope/events', 'robin', 404],
  ] as const)('refuses %s', async (_name, path, who, status) => {
    const res = await get(path(), who === 'jonas' ? jonas : robin);
    expect(res.status).toBe(status);
    expect(res.body.error.message).toMatch(/^[A-Z“].*\.$/);
  });
});
