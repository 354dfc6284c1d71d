import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { suggestMemory } from '../src/store/record-memory.ts';
import { DEMO_EMAIL, StreamClient, startHarness, type Harness } from './helpers.ts';
import { joinRunner, type TestRunner } from './runner-support.ts';

// Real sockets; the asks come from a real runner on a real git repository.
vi.setConfig({ testTimeout: 20_000, hookTimeout: 20_000 });

let h: Harness;
let ids: ReturnType<Harness['ids']>;
const tokens: Record<string, string> = {};

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  for (const who of ['demo', 'maya', 'tomas', 'priya']) tokens[who] = await h.signIn(who === 'demo' ? DEMO_EMAIL : `${who}@dovrel.test`);
});
afterEach(() => h.close());

const as = (who: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token: tokens[who] }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token: tokens[who], body }),
  put: (p: string, body?: unknown) => h.call('PUT', `/v1${p}`, { token: tokens[who], body }),
});
const inboxOf = async (who: string) => {
  const res = await as(who).get(`/workspaces/${ids.workspace}/inbox`);
  expect(res.status, res.text).toBe(200);
  return res.body;
};
const doneOf = async (who: string) => (await as(who).get(`/workspaces/${ids.workspace}/done`)).body.items as any[];

async function newTask(who: string, projectId: string, title: string, assignee: string | null = null): Promise<number> {
  const res = await as(who).post(`/projects/${projectId}/tasks`, { title, description: null, assignee_id: assignee, due_on: null });
  expect(res.status, res.text).toBe(201);
  return res.body.number;
}

describe('tasks in the inbox', () => {
  it('lists a question for the person asked and a task for the person it is for, until answered or claimed', async () => {
    const asked = await newTask('tomas', ids.storefront, 'Pick the badge colour');
    expect((await as('tomas').post(`/projects/${ids.storefront}/tasks/${asked}/block`, { person_id: ids.people.demo, reason: 'Green or amber?' })).status).toBe(204);
    const forRobin = await newTask('maya', ids.billing, 'Write the refund note', ids.people.demo);

    const robin = await inboxOf('demo');
    expect(robin.items.map((i: any) => [i.reason, i.task.key, i.project.key])).toEqual([
      ['blocked_on_you', `STO-${asked}`, 'STO'],
      ['ready_for_you', `BIL-${forRobin}`, 'BIL'],
    ]);
    expect(robin.items[0].task).toMatchObject({ block_reason: 'Green or amber?', created_by: { id: ids.people.tomas } });
    // Nobody else is asked.
    for (const who of ['tomas', 'maya', 'priya']) expect((await inboxOf(who)).items).toEqual([]);

    expect((await as('demo').post(`/projects/${ids.storefront}/tasks/${asked}/unblock`, { note: 'Green.' })).status).toBe(204);
    expect((await as('demo').post(`/projects/${ids.billing}/tasks/${forRobin}/claim`)).status).toBe(204);
    expect((await inboxOf('demo')).items).toEqual([]);
    expect(await doneOf('demo')).toEqual([
      expect.objectContaining({ kind: 'answered', task_number: asked, task_key: `STO-${asked}`, task_title: 'Pick the badge colour', note: 'Green.', project: { id: ids.storefront, key: 'STO', name: 'Storefront' } }),
    ]);
    // What Tomás did is not in Robin's Done, nor Robin's in his.
    expect(await doneOf('tomas')).toEqual([]);
  });

  it('keeps out projects the reader cannot open', async () => {
    // The Roastery app is closed: Robin and Priya only.
    const number = await newTask('demo', ids.partnerApp, 'Reorder screen copy', ids.people.priya);
    expect((await inboxOf('priya')).items.map((i: any) => i.task.number)).toEqual([number]);
    expect((await as('demo').post(`/projects/${ids.partnerApp}/tasks/${number}/assign`, { assignee_id: ids.people.demo })).status).toBe(204);
    expect((await inboxOf('priya')).items).toEqual([]);
    expect((await inboxOf('demo')).items.map((i: any) => i.project.key)).toEqual(['RPA']);
    expect((await as('tomas').get(`/workspaces/${ids.workspace}/inbox`)).body.items).toEqual([]);
  });

  it('tells the workspace stream, so the inbox is read again', async () => {
    const stream = await StreamClient.open(h.base, `/v1/workspaces/${ids.workspace}/stream`, { Authorization: `Bearer ${tokens.demo}` });
    try {
      stream.send({ type: 'hello', token: tokens.demo, after: [] });
      await stream.until('caught_up');
      await newTask('maya', ids.billing, 'For Robin', ids.people.demo);
      const event = (await stream.until('event')).at(-1);
      expect(event.event.kind).toBe('task.created');
    } finally {
      await stream.close();
    }
  });
});

describe('memory in the inbox', () => {
  it('gathers lines waiting for review per project for the team, not guests, and moves reviews to Done', async () => {
    const first = suggestMemory(h.store, ids.billing, null, { text: 'Amounts are in cents', source: 'session', task: { key: 'BIL-1', number: 1 }, at: '2026-12-18T05:00:00.000Z' });
    suggestMemory(h.store, ids.billing, null, { text: 'Refunds go through the ledger', source: 'session', at: '2026-12-18T06:00:00.000Z' });
    for (const who of ['demo', 'maya', 'tomas']) {
      expect((await inboxOf(who)).memory).toEqual([{ project: { id: ids.billing, key: 'BIL', name: expect.any(String) }, count: 2, tasks: ['BIL-1'], newest_at: '2026-12-18T06:00:00.000Z' }]);
    }
    const jonas = await h.signIn('jonas@dovrel.test');
    expect((await h.call('GET', `/v1/workspaces/${ids.workspace}/inbox`, { token: jonas })).body.memory).toEqual([]);

    expect((await as('maya').post(`/projects/${ids.billing}/memory/${first.id}/accept`)).status).toBe(204);
    expect((await inboxOf('demo')).memory.map((m: any) => m.count)).toEqual([1]);
    expect(await doneOf('maya')).toEqual([expect.objectContaining({ kind: 'memory', memory_id: first.id, text: 'Amounts are in cents', accepted: true })]);
    expect(await doneOf('demo')).toEqual([]);
  });
});

describe('mentions in the inbox', () => {
  it('lists a mention until its person replies, new then read, and moves it to Done', async () => {
    const started = await as('maya').post(`/projects/${ids.storefront}/threads`, { title: '', body: '@Robin Hale can you check the prices?', mentions: [ids.people.demo], bots: [], agents: [] });
    expect(started.status, started.text).toBe(201);
    const mention = (await inboxOf('demo')).mentions;
    expect(mention).toEqual([expect.objectContaining({ state: 'new', project: { id: ids.storefront, key: 'STO', name: 'Storefront' }, thread_id: started.body.id })]);
    expect((await inboxOf('maya')).mentions).toEqual([]);

    const messageId = mention[0].message.id;
    expect((await as('demo').post(`/projects/${ids.storefront}/mentions/${messageId}`, { state: 'read' })).status).toBe(204);
    expect((await inboxOf('demo')).mentions.map((m: any) => m.state)).toEqual(['read']);

    expect((await as('demo').post(`/projects/${ids.storefront}/threads/${started.body.id}/replies`, { body: 'On it.', mentions: [], bots: [], agents: [] })).status).toBe(201);
    expect((await inboxOf('demo')).mentions).toEqual([]);
    expect(await doneOf('demo')).toEqual([expect.objectContaining({ kind: 'mention', done_by_reply: true, changed_at: expect.any(String), thread_id: started.body.id })]);
  });
});

describe('asks in the inbox', () => {
  let box: TestRunner;
  beforeEach(async () => {
    box = await joinRunner(h, DEMO_EMAIL);
  });
  afterEach(() => box.remove());

  it('lists a permission ask for the session’s owner, and secret asks for admins and the owner, then moves answers to Done', async () => {
    const res = await as('demo').post(`/projects/${ids.storefront}/sessions`, {
      prompt: 'Check the deploy with the secrets',
      machine_id: box.machineId,
      agent: 'claude-code',
      folder: box.repo,
      environment: 'dev',
      task_number: null,
      audience: 'project',
      attachments: [],
    });
    expect(res.status, res.text).toBe(201);
    const session = res.body.id as string;
    const asked = await pollFor(() => inboxOf('demo'), (i) => i.permissions[0]);
    expect(asked).toMatchObject({ session_id: session, session_title: expect.any(String), project: { key: 'STO' }, agent: expect.any(String), machine: 'Test box', environment: 'dev' });
    expect(asked.title).not.toBe('');
    const allow = asked.options.find((o: any) => o.kind === 'allow_once');
    expect(allow.name).not.toBe('');
    // Only the owner answers, so only the owner is asked.
    expect((await inboxOf('maya')).permissions).toEqual([]);

    expect((await as('demo').post(`/sessions/${session}/answer`, { request_id: asked.request_id, option_id: allow.id })).status).toBe(204);
    const secrets = (await pollFor(() => inboxOf('demo'), (i) => i.secrets.length > 0 && i)).secrets;
    expect(secrets).toEqual([
      expect.objectContaining({ may_approve: true, project: { id: ids.storefront, key: 'STO', name: 'Storefront' }, request: expect.objectContaining({ session_id: session, environment: 'prod', state: 'asking' }) }),
    ]);
    expect((await inboxOf('demo')).permissions).toEqual([]);
    // Maya is an admin and may approve; Tomás is a member and neither owns the session nor approves.
    expect((await inboxOf('maya')).secrets.map((s: any) => s.may_approve)).toEqual([true]);
    expect((await inboxOf('tomas')).secrets).toEqual([]);

    const done = await doneOf('demo');
    expect(done).toContainEqual(expect.objectContaining({ kind: 'permission', session_id: session, title: asked.title, allowed: true, answer: allow.name }));

    // An ask nobody answers expires and leaves the inbox.
    h.clock.now += 15 * 60 * 1000;
    expect((await inboxOf('maya')).secrets).toEqual([]);
  });
});

async function pollFor<T, R>(read: () => Promise<T>, pick: (value: T) => R | undefined | null | false, ms = 8000): Promise<R> {
  const end = Date.now() + ms;
  for (;;) {
    const got = pick(await read());
    if (got) return got;
    if (Date.now() > end) throw new Error('waited too long');
    await new Promise((r) => setTimeout(r, 20));
  }
}

describe('inbox filter', () => {
  const path = () => `/workspaces/${ids.workspace}/inbox/filter`;

  it('is kept per person and workspace, whole, in the kinds’ order', async () => {
    expect((await as('demo').get(path())).body).toEqual({ hidden_kinds: [], hidden_projects: [] });
    const saved = await as('demo').put(path(), { hidden_kinds: ['record', 'questions'], hidden_projects: [ids.billing, ids.billing] });
    expect(saved.status, saved.text).toBe(200);
    expect(saved.body).toEqual({ hidden_kinds: ['questions', 'record'], hidden_projects: [ids.billing] });
    expect((await as('demo').get(path())).body).toEqual(saved.body);
    expect((await as('maya').get(path())).body).toEqual({ hidden_kinds: [], hidden_projects: [] });
    // A whole new filter replaces the old one.
    expect((await as('demo').put(path(), { hidden_kinds: [], hidden_projects: [] })).body).toEqual({ hidden_kinds: [], hidden_projects: [] });
  });

  it.each([
    ['an unknown kind', { hidden_kinds: ['everything'], hidden_projects: [] }],
    ['kinds that are not a list', { hidden_kinds: 'questions', hidden_projects: [] }],
    ['no projects', { hidden_kinds: [] }],
  ])('refuses %s and keeps the filter', async (_, body) => {
    await as('demo').put(path(), { hidden_kinds: ['mentions'], hidden_projects: [] });
    expect((await as('demo').put(path(), body)).status).toBe(400);
    expect((await as('demo').get(path())).body).toEqual({ hidden_kinds: ['mentions'], hidden_projects: [] });
  });

  it('answers only members of the workspace', async () => {
    expect((await h.call('GET', `/v1/workspaces/${ids.workspace}/inbox`)).status).toBe(401);
    expect((await as('demo').get(`/workspaces/nope/inbox`)).status).toBe(404);
  });
});
