import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { taskByNumber } from '../src/store/tasks-state.ts';
import { DEMO_EMAIL, PASSWORD, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';
import { SoftAuthenticator, type Options } from './soft-authenticator.ts';

// Real runner, sockets and git.
vi.setConfig({ testTimeout: 20_000, hookTimeout: 20_000 });

const ORIGIN = 'http://localhost:5173';
let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let box: TestRunner;

beforeEach(async () => {
  // Without mail, adding a passkey is proved with the password.
  h = await startHarness({ sendsEmail: false });
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  box = await joinRunner(h, DEMO_EMAIL);
});
afterEach(async () => {
  box.remove();
  await h.close();
});

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token, headers: { Origin: ORIGIN } }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body, headers: { Origin: ORIGIN } }),
});
const updates = (id: string) => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as Record<string, any>);
const record = (id: string) => h.store.sessions.get(id)!.record as Record<string, any>;

/** A session on task 2 whose first turn has played to its end, its edit allowed. */
async function playedSession(prompt: string): Promise<string> {
  const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
    prompt,
    machine_id: box.machineId,
    agent: 'claude-code',
    folder: box.repo,
    environment: 'dev',
    task_number: 2,
    audience: null,
    attachments: [],
  });
  expect(res.status, res.text).toBe(201);
  const id = res.body.id as string;
  const ask = await until('a permission request', () => updates(id).find((u) => u?.type === 'permission_request'));
  expect((await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' })).status).toBe(204);
  await until('the turn to end', () => record(id).state === 'idle');
  return id;
}

describe('reports', () => {
  it('drafts from the real diff stats, posts once, keeps the evidence and finishes the task', async () => {
    const id = await playedSession('Add a short note on checkout to the readme');
    const changes = updates(id).findLast((u) => u?.type === 'changes')!;
    const draft = updates(id).findLast((u) => u?.type === 'report_draft')!;
    expect(changes.files.length).toBeGreaterThan(0);
    const added = changes.files.reduce((n: number, f: { added: number }) => n + f.added, 0);
    expect(draft.summary).toContain(`+${added} −0`);
    for (const f of changes.files) expect(draft.summary).toContain(`\`${f.path}\``);
    expect(draft.changelog).toEqual({ kind: 'added', text: 'Add a short note on checkout to the readme' });
    expect(draft.checks).toEqual([{ command: 'git status --short', result: 'passed', passed: true }]);

    const tomas = await h.signIn('tomas@dovrel.test');
    const body = { title: 'Checkout note', summary: 'It says how checkout works.', changelog: null, checks: draft.checks };
    expect((await as(tomas).post(`/sessions/${id}/report`, body)).status).toBe(404);
    const posted = await as(robin).post(`/sessions/${id}/report`, body);
    expect(posted.status, posted.text).toBe(200);
    expect(posted.body).toMatchObject({ title: 'Checkout note', changelog: null, task: { number: 2, key: 'STO-2' }, session_id: id });
    expect(posted.body.evidence).toEqual({ files: changes.files, added, removed: 0, branch: record(id).branch });
    expect(updates(id).at(-1)).toEqual({ type: 'report_posted', report_id: posted.body.id, title: 'Checkout note' });
    expect(taskByNumber(h.store, ids.storefront, 2)!.state).toBe('completed');
    expect(record(id).reported).toBe(true);

    const again = await as(robin).post(`/sessions/${id}/report`, body);
    expect(again.status).toBe(409);
    const list = await as(robin).get(`/projects/${ids.storefront}/reports`);
    expect(list.body.reports.filter((r: { session_id: string }) => r.session_id === id)).toHaveLength(1);
    const detail = await as(robin).get(`/reports/${posted.body.id}`);
    expect(detail.status).toBe(200);
    expect(detail.body).toMatchObject({ task_state: 'completed', session: { id, machine: 'Test box' }, audience: 'owner' });
    // A private session's report is the project's; the session is not.
    expect((await as(tomas).get(`/reports/${posted.body.id}`)).body.session).toBeNull();
  });

  it.each([
    ['an unknown changelog kind', { changelog: { kind: 'removed', text: 'x' } }],
    ['a blank title', { title: '  ' }],
    ['a title over 200 characters', { title: 'x'.repeat(201) }],
    ['a check without its outcome', { checks: [{ command: 'npm test', result: 'ok' }] }],
  ])('refuses a report with %s and changes nothing', async (_, change) => {
    const id = await playedSession('Tidy the readme');
    const res = await as(robin).post(`/sessions/${id}/report`, { title: 'T', summary: 'S', changelog: null, checks: [], ...change });
    expect(res.status).toBe(400);
    expect(record(id).reported).toBe(false);
    expect(taskByNumber(h.store, ids.storefront, 2)!.state).not.toBe('completed');
  });
});

describe('asks', () => {
  it('saves a proposed decision once, only by the owner, and declines are final', async () => {
    const id = await playedSession('Make a decision about how the readme is laid out, and remember it');
    const proposal = updates(id).find((u) => u?.type === 'proposed_decision')!;
    const memory = updates(id).find((u) => u?.type === 'proposed_memory')!;
    expect(proposal.id).toMatch(/^prop_/);
    const tomas = await h.signIn('tomas@dovrel.test');
    expect((await as(tomas).post(`/sessions/${id}/decisions`, { text: 'x', proposal_id: proposal.id })).status).toBe(404);
    expect((await as(robin).post(`/sessions/${id}/decisions`, { text: ' ', proposal_id: proposal.id })).status).toBe(400);
    const saved = await as(robin).post(`/sessions/${id}/decisions`, { text: 'Sections stay short', proposal_id: proposal.id });
    expect(saved.status, saved.text).toBe(200);
    expect(updates(id).at(-1)).toEqual({ type: 'decision_saved', proposal_id: proposal.id, text: 'Sections stay short' });
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'decision.recorded', payload: { text: 'Sections stay short', task_number: 2 } });
    expect((await as(robin).post(`/sessions/${id}/decisions/decline`, { proposal_id: proposal.id })).status).toBe(409);
    // A memory line is not a decision.
    expect((await as(robin).post(`/sessions/${id}/decisions`, { text: 'x', proposal_id: memory.id })).status).toBe(404);
    // A memory line goes to the project's review on its own, once.
    expect(updates(id).filter((u) => u?.type === 'memory_sent')).toEqual([{ type: 'memory_sent', proposal_id: memory.id }]);
    expect((await as(robin).get(`/projects/${ids.storefront}/memory`)).body.memory).toMatchObject([{ text: memory.text, state: 'suggested', source: 'session', session_id: id }]);
    expect((await as(robin).post(`/sessions/${id}/memory`, { text: memory.text, proposal_id: memory.id })).status).toBe(409);
  });

  async function passkeyFor(token: string) {
    const auth = new SoftAuthenticator();
    const reg = await as(token).post('/me/passkeys/options', { action: { type: 'register' } });
    const added = await as(token).post('/me/passkeys', { ...auth.register(reg.body as Options, ORIGIN), password: PASSWORD, code: '' });
    expect(added.status, added.text).toBe(200);
    return async (requestId: string, signer?: SoftAuthenticator) => {
      const opts = await as(token).post('/me/passkeys/options', { action: { type: 'approve', request_id: requestId } });
      return auth.answer(opts.body as Options, ORIGIN, undefined, signer);
    };
  }

  it('opens locked secrets only with an admin’s verified passkey', async () => {
    const id = await playedSession('Check the deploy with the secrets');
    const asked = updates(id).find((u) => u?.type === 'secrets_asked')!;
    expect(asked).toMatchObject({ environment: 'prod', names: ['STRIPE_SECRET_KEY', 'DATABASE_URL'], command: 'npm run deploy' });
    const tomas = await h.signIn('tomas@dovrel.test');
    // Tomás is a member: he may neither approve nor deny another person's ask.
    expect((await as(tomas).post(`/secret-requests/${asked.request_id}/close`)).status).toBe(403);

    const sign = await passkeyFor(robin);
    const read = await as(robin).get(`/sessions/${id}/secret-requests`);
    expect(read.body).toMatchObject({ may_approve: true, requests: [{ id: asked.request_id, state: 'asking', machine: 'Test box' }] });
    // A signature by a key that is not the registered one is refused, and the ask stays open.
    const wrong = await as(robin).post(`/secret-requests/${asked.request_id}/approve`, { passkey: await sign(asked.request_id, new SoftAuthenticator()) });
    expect(wrong.status).toBe(400);
    expect((await as(robin).get(`/sessions/${id}/secret-requests`)).body.requests[0].state).toBe('asking');
    const ok = await as(robin).post(`/secret-requests/${asked.request_id}/approve`, { passkey: await sign(asked.request_id) });
    expect(ok.status, ok.text).toBe(200);
    expect(updates(id).at(-1)).toMatchObject({ type: 'secrets_answered', request_id: asked.request_id, state: 'approved', by: { display_name: expect.any(String) } });
    // Once approved, closing it revokes the approval; a member still may not.
    expect((await as(tomas).post(`/secret-requests/${asked.request_id}/close`)).status).toBe(403);
    expect((await as(robin).post(`/secret-requests/${asked.request_id}/close`)).body).toMatchObject({ state: 'revoked' });
    expect((await as(robin).post(`/secret-requests/${asked.request_id}/close`)).status).toBe(409);
    const told = h.store.events.get(ids.storefront)!.filter((e) => e.kind.startsWith('secret.'));
    expect(told.map((e) => [e.kind, e.actor?.id ?? null])).toEqual([
      ['secret.asked', null],
      ['secret.approved', ids.people.demo],
      ['secret.revoked', ids.people.demo],
    ]);
    expect(told[0].payload).toMatchObject({ environment: 'prod', every: false, count: 2 });
  });

  it('ends an unanswered ask after 15 minutes on the server clock, and with its session', async () => {
    const id = await playedSession('Use the secrets for a deploy check');
    const asked = updates(id).find((u) => u?.type === 'secrets_asked')!;
    h.clock.now += 15 * 60 * 1000 - 1000;
    expect((await as(robin).get(`/sessions/${id}/secret-requests`)).body.requests[0].state).toBe('asking');
    h.clock.now += 1000;
    expect((await as(robin).get(`/sessions/${id}/secret-requests`)).body.requests[0].state).toBe('expired');
    expect(updates(id).at(-1)).toMatchObject({ type: 'secrets_answered', request_id: asked.request_id, state: 'expired' });
    expect((await as(robin).post(`/secret-requests/${asked.request_id}/close`)).status).toBe(409);

    const next = await playedSession('Another look with the secrets');
    const second = updates(next).find((u) => u?.type === 'secrets_asked')!;
    expect((await as(robin).post(`/sessions/${next}/end`)).status).toBe(204);
    expect((await as(robin).get(`/sessions/${next}/secret-requests`)).body.requests[0]).toMatchObject({ id: second.request_id, state: 'ended' });
  });

  it('makes the picked tasks of a proposed card, starts their sessions when asked, and answers it once', async () => {
    const id = await playedSession('Propose tasks for the readme');
    const card = updates(id).find((u) => u?.type === 'coordinator')!.card;
    expect(card).toMatchObject({ kind: 'proposed', tasks: [{ title: 'Write down what done looks like' }, { title: 'Make the change' }, { title: 'Add a test that fails without it' }] });
    expect((await as(robin).post(`/sessions/${id}/coordinator/answer`, { card: card.id, picked: [5], start_sessions: false })).status).toBe(400);
    const res = await as(robin).post(`/sessions/${id}/coordinator/answer`, { card: card.id, picked: [2, 0], start_sessions: true });
    expect(res.status, res.text).toBe(200);
    expect(res.body.made.map((t: { title: string }) => t.title)).toEqual(['Add a test that fails without it', 'Write down what done looks like']);
    for (const made of res.body.made) {
      expect(made.key).toBe(`STO-${made.number}`);
      expect(taskByNumber(h.store, ids.storefront, made.number)!.title).toBe(made.title);
      // Each made task has a session of its own on the same machine, working on that task.
      expect(record(made.session_id)).toMatchObject({ task: { number: made.number }, machine: { id: box.machineId } });
    }
    expect(updates(id).at(-1)).toEqual({ type: 'coordinator', card: { kind: 'answered', id: card.id, made: res.body.made } });
    expect((await as(robin).post(`/sessions/${id}/coordinator/answer`, { card: card.id, picked: [0], start_sessions: false })).status).toBe(409);
  });
});
