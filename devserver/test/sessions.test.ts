import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEMO_EMAIL, StreamClient, startHarness, type Harness } from './helpers.ts';
import { appendEvent, applyRecordState, createFold, stepOutcome, stepsHeader, stepTarget, stepVerb, type AgentItem } from '../../client/agents/sessions/fold/index.ts';
import { joinMachine } from '../src/runner/runner.ts';
import { StateDir } from '../src/runner/state-dir.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';

const root = fileURLToPath(new URL('../..', import.meta.url)).replace(/\/$/, '');

// Real processes, sockets and git: a busy machine needs more than the default few seconds.
vi.setConfig({ testTimeout: 20_000, hookTimeout: 20_000 });

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let box: TestRunner;
const streams: StreamClient[] = [];

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  box = await joinRunner(h, DEMO_EMAIL);
});
afterEach(async () => {
  for (const s of streams.splice(0)) s.ws.terminate();
  box.remove();
  await h.close();
});

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body }),
  patch: (p: string, body?: unknown) => h.call('PATCH', `/v1${p}`, { token, body }),
  del: (p: string) => h.call('DELETE', `/v1${p}`, { token }),
});

function startBody(extra: Record<string, unknown> = {}) {
  return {
    prompt: 'Make the checkout faster',
    machine_id: box.machineId,
    agent: 'claude-code',
    folder: box.repo,
    environment: 'dev',
    task_number: null,
    audience: null,
    attachments: [],
    ...extra,
  };
}

async function start(extra: Record<string, unknown> = {}): Promise<string> {
  const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, startBody(extra));
  expect(res.status, res.text).toBe(201);
  return res.body.id as string;
}

const record = (id: string) => h.store.sessions.get(id)!.record as Record<string, any>;
const updates = (id: string) => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as Record<string, any>);
const stateIs = (id: string, state: string) => until(`state ${state}`, () => record(id).state === state);
const openAsk = (id: string) =>
  until('a permission request', () => updates(id).find((u) => u.type === 'permission_request' && !updates(id).some((r) => r.type === 'permission_resolved' && r.request_id === u.request_id)));

async function sessionStream(id: string, token = robin, after = 0): Promise<StreamClient> {
  const s = await StreamClient.open(h.base, `/v1/sessions/${id}/stream`);
  streams.push(s);
  s.send({ type: 'hello', token, after });
  return s;
}

describe('a session on the runner', () => {
  it('plays the scripted turn in order on the stream, waits for the answer, then hands over the real patch', async () => {
    const id = await start({ task_number: 4 });
    const s = await sessionStream(id);
    const seen: Record<string, any>[] = [];
    let ask: Record<string, any> | undefined;
    while (!ask) {
      const m = await s.next(5000);
      if (m.type !== 'event') continue;
      expect(m.event.seq).toBe(seen.length + 1);
      seen.push(m.event.update);
      if (m.event.update.type === 'permission_request') ask = m.event.update;
    }
    // Collapse chunk runs: the order of kinds is the script.
    const kinds = seen.map((u) => (u.type === 'tool_call' ? `${u.type}:${u.kind}` : u.type)).filter((k, i, a) => k !== a[i - 1]);
    expect(kinds).toEqual([
      'prompt',
      'agent_options',
      'agent_commands',
      'agent_thought',
      'plan',
      'agent_text',
      'tool_call:read',
      'tool_update',
      'tool_call:search',
      'tool_update',
      'plan',
      'agent_text',
      'tool_call:edit',
      'permission_request',
    ]);
    expect(seen[0]).toEqual({ type: 'prompt', text: 'Make the checkout faster', attached: [] });
    const read = seen.find((u) => u.type === 'tool_update' && u.output?.startsWith('# Demo shop'));
    expect(read).toBeTruthy();
    const search = seen.filter((u) => u.type === 'tool_update')[1];
    expect(search.output).toMatch(/^README\.md:3:/m);
    expect(ask.tool_call_id).toBe(seen.filter((u) => u.type === 'tool_call').at(-1)!.id);
    expect(ask.diffs[0]).toMatchObject({ path: 'README.md', old_text: expect.stringContaining('Demo shop') });
    await stateIs(id, 'waiting_on_you');
    expect(record(id)).toMatchObject({ task: { number: 4, key: 'STO-4' }, base: 'main', checklist: { done: 1, total: 3 } });

    expect((await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' })).status).toBe(204);
    await stateIs(id, 'idle');
    const after = updates(id).slice(seen.length);
    expect(after[0]).toEqual({ type: 'permission_resolved', request_id: ask.request_id, option_id: 'allow' });
    expect(after.find((u) => u.type === 'tool_update' && u.id === ask!.tool_call_id)).toMatchObject({ status: 'completed' });
    const exec = after.find((u) => u.type === 'tool_update' && typeof u.exit_code === 'number');
    expect(exec).toMatchObject({ status: 'completed', exit_code: 0, output: expect.stringContaining('README.md') });
    const changes = after.find((u) => u.type === 'changes')!;
    const branch = record(id).branch as string;
    const real = execFileSync('git', ['diff', 'main', branch], { cwd: box.repo }).toString();
    expect(changes.patch).toBe(real);
    expect(changes.files.map((f: { path: string }) => f.path).sort()).toEqual(['README.md', expect.stringMatching(/^notes\//)]);
    expect(after.some((u) => u.type === 'context_usage' && u.size === 200000)).toBe(true);
    expect(record(id)).toMatchObject({ state: 'idle', checklist: { done: 3, total: 3 }, steps: 5 });
    expect(record(id).added).toBe(changes.files.reduce((n: number, f: { added: number }) => n + f.added, 0));

    // The stream carried the record changes too, and the project log the session's life.
    const kindsInLog = (h.store.events.get(ids.storefront) ?? []).filter((e) => e.payload.session_id === id).map((e) => `${e.kind}:${e.payload.state}`);
    expect(kindsInLog).toEqual(
      expect.arrayContaining(['session.started:starting', 'session.state_changed:running', 'session.state_changed:waiting_on_you', 'session.state_changed:idle', 'session.progress:running']),
    );
  });

  it('its events fold into the page the client shows', async () => {
    const id = await start();
    const ask = await openAsk(id);
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    await stateIs(id, 'idle');
    const loaded = await as(robin).get(`/sessions/${id}`);
    const fold = createFold();
    for (const event of loaded.body.events) appendEvent(fold, event);
    applyRecordState(fold, loaded.body.session.state);
    const viewer = { meId: ids.people.demo, owner: loaded.body.session.owner };
    expect(fold.items.map((i) => i.type)).toEqual(['prompt', 'agent']);
    const agent = fold.items[1] as AgentItem;
    const steps = agent.parts.flatMap((p) => (p.kind === 'steps' ? p.steps : [])).filter((s) => s.kind !== 'think');
    const notes = `notes/${path.basename(record(id).branch)}.md`;
    expect(steps.map((s) => [stepVerb(s), stepTarget(s).text, stepTarget(s).place, stepOutcome(s, viewer).text])).toEqual([
      ['Read', 'README.md:1', null, '3 lines'],
      ['Find', '"checkout"', 'in the repository', '2 files'],
      ['Edit', 'README.md:1', null, 'You allowed it \u00b7 +4'],
      ['Edit', `${notes}:1`, null, '+3'],
      ['Run', 'git status --short', null, 'exit 0'],
    ]);
    expect(stepsHeader(steps, viewer, false)).toEqual(['5 steps', 'asked you once']);
    expect(fold.checklist?.entries.map((e) => e.status)).toEqual(['completed', 'completed', 'completed']);
    expect(fold.changes?.files).toEqual([
      { path: 'README.md', added: 4, removed: 0 },
      { path: notes, added: 3, removed: 0 },
    ]);
    expect(fold.settings.usage).toEqual({ used: 23000, size: 200000 });
    expect(fold.settings.model?.current).toBe('default');
    expect(fold.followUps).toHaveLength(2);
    expect(fold.finished).toBe(false);
  });

  it('a refused edit leaves the file alone', async () => {
    const id = await start();
    const ask = await openAsk(id);
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'reject' });
    await stateIs(id, 'idle');
    const changes = updates(id).find((u) => u.type === 'changes')!;
    expect(changes.files.map((f: { path: string }) => f.path)).not.toContain('README.md');
    expect(updates(id).find((u) => u.type === 'tool_update' && u.id === ask.tool_call_id)).toMatchObject({ status: 'failed' });
  });

  it('queues while the agent works, refuses a prompt then, and plays later turns', async () => {
    const id = await start();
    const ask = await openAsk(id);
    const refused = await as(robin).post(`/sessions/${id}/prompt`, { text: 'Too soon', attachments: [] });
    expect(refused.status).toBe(409);
    await as(robin).post(`/sessions/${id}/queue`, { text: 'First queued', attachments: [] });
    await as(robin).post(`/sessions/${id}/queue`, { text: 'Second queued', attachments: [] });
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    // The queued message goes by itself once the turn is over; only the second one was kept.
    await until('the queued turn to finish', () => updates(id).filter((u) => u.type === 'prompt').length === 2 && record(id).state === 'idle');
    expect(updates(id).filter((u) => u.type === 'prompt').map((u) => u.text)).toEqual(['Make the checkout faster', 'Second queued']);

    expect((await as(robin).post(`/sessions/${id}/prompt`, { text: 'And a third', attachments: [{ kind: 'path', path: 'src/cart.ts' }] })).status).toBe(204);
    await until('the third turn', () => updates(id).filter((u) => u.type === 'prompt').length === 3 && record(id).state === 'idle');
    expect(updates(id).filter((u) => u.type === 'prompt')[2]).toEqual({ type: 'prompt', text: 'And a third', attached: [{ kind: 'file', name: 'src/cart.ts' }] });
    const log = execFileSync('git', ['log', '--format=%s', record(id).branch], { cwd: box.repo }).toString();
    expect(log.split('\n').filter((l) => l.includes('(turn')).length).toBe(3);
  });

  it('cancel stops the turn where it is: the open ask is left unanswered and the session is idle', async () => {
    const id = await start();
    const ask = await openAsk(id);
    expect((await as(robin).post(`/sessions/${id}/cancel`)).status).toBe(204);
    await stateIs(id, 'idle');
    const tail = updates(id).slice(updates(id).findIndex((u) => u === ask) + 1).map((u) => u.type);
    expect(tail).toContain('stopped');
    expect(updates(id).find((u) => u.type === 'permission_resolved')).toEqual({ type: 'permission_resolved', request_id: ask.request_id, option_id: null });
    expect(updates(id).find((u) => u.type === 'tool_update' && u.id === ask.tool_call_id)).toMatchObject({ status: 'failed' });
    expect((await as(robin).post(`/sessions/${id}/cancel`)).status).toBe(409);
  });

  it('a stopped runner pauses its sessions as machine_offline; back again, the cut-off turn picks up where it stopped', async () => {
    const id = await start();
    const ask = await openAsk(id);
    box.runner.stop();
    await stateIs(id, 'machine_offline');
    expect(record(id).machine).toMatchObject({ online: false });
    const machines = await as(robin).get('/machines');
    expect(machines.body[0]).toMatchObject({ id: box.machineId, online: false, last_seen_at: expect.any(String) });
    // Nothing is sent to an offline machine.
    expect((await as(robin).post(`/sessions/${id}/prompt`, { text: 'Hello?', attachments: [] })).status).toBe(409);
    const before = updates(id).length;

    box.restart();
    await stateIs(id, 'idle');
    expect(record(id).machine).toMatchObject({ online: true });
    const after = updates(id).slice(before);
    // The open steps are closed, the open question dropped, and a line says what happened.
    expect(after.slice(0, 3)).toEqual([
      { type: 'tool_update', id: ask.tool_call_id, status: 'failed', output: 'Cut off when Test box went offline.' },
      { type: 'permission_resolved', request_id: ask.request_id, option_id: null },
      { type: 'error', message: 'Test box went offline in the middle of this turn. It is back, so the agent picks up where it stopped.' },
    ]);
    // The agent played on: its new steps are its own, and all of them finished.
    expect(after.filter((u) => u.type === 'agent_text').map((u) => u.text).join('')).toContain('I will pick up where I stopped');
    const calls = updates(id).filter((u) => u.type === 'tool_call').map((u) => u.id);
    expect(new Set(calls).size).toBe(calls.length);
    const fold = createFold();
    for (const e of h.store.sessionEvents.get(id)!) appendEvent(fold, e as never);
    const running = fold.items.flatMap((i) => (i.type === 'agent' ? i.parts : [])).flatMap((p) => (p.kind === 'steps' ? p.steps : [])).filter((s) => s.status !== 'completed' && s.status !== 'failed');
    expect(running).toEqual([]);
    expect(record(id).checklist).toMatchObject({ done: 3, total: 3 });
    await as(robin).post(`/sessions/${id}/prompt`, { text: 'Carry on', attachments: [] });
    await until('the next turn', () => updates(id).filter((u) => u.type === 'prompt').length === 2 && record(id).state === 'idle');
  });

  it('a runner whose connection drops in the middle of a turn plays it on once it is back', async () => {
    const id = await start({ folder: box.repo });
    await until('a step under way', () => updates(id).some((u) => u.type === 'tool_call'));
    // The connection breaks, not the runner: the same runner dials again by itself.
    (box.runner as unknown as { ws: { terminate(): void } }).ws.terminate();
    await stateIs(id, 'machine_offline');
    await until('the turn to play on and finish', () => record(id).state === 'idle' || record(id).state === 'waiting_on_you');
    const types = updates(id).map((u) => u.type);
    // The cut-off play reports nothing into the new connection: no stop, no second ending.
    expect(types).not.toContain('stopped');
    expect(updates(id).filter((u) => u.type === 'error').map((u) => u.message)).toEqual([
      'Test box went offline in the middle of this turn. It is back, so the agent picks up where it stopped.',
    ]);
  });

  it('a session started while the machine is offline starts when it comes back', async () => {
    box.runner.stop();
    await until('offline', () => !h.store.machines.machines.get(box.machineId)!.online);
    const id = await start();
    expect(record(id).state).toBe('machine_offline');
    box.restart();
    await openAsk(id);
    expect(record(id).state).toBe('waiting_on_you');
  });

  it('ends, continues on the same branch, and throws away the work of an ended session', async () => {
    const id = await start();
    const ask = await openAsk(id);
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    await stateIs(id, 'idle');
    expect((await as(robin).post(`/sessions/${id}/continue`)).status).toBe(409);
    expect((await as(robin).post(`/sessions/${id}/end`)).status).toBe(204);
    expect(record(id).state).toBe('ended');
    expect(updates(id).at(-1)).toEqual({ type: 'state', state: 'ended' });
    expect((await as(robin).post(`/sessions/${id}/end`)).status).toBe(409);

    const next = await as(robin).post(`/sessions/${id}/continue`);
    expect(next.status).toBe(200);
    const newer = next.body.id as string;
    expect(record(newer)).toMatchObject({ continues: id, branch: record(id).branch, title: record(id).title });
    expect(record(id).continued_in).toBe(newer);
    expect((await as(robin).post(`/sessions/${id}/continue`)).body.id).toBe(newer);
    const newerAsk = await openAsk(newer);
    await as(robin).post(`/sessions/${newer}/answer`, { request_id: newerAsk.request_id, option_id: 'allow' });
    await stateIs(newer, 'idle');
    // The newer session's patch still counts from the first session's base.
    const changes = updates(newer).filter((u) => u.type === 'changes').at(-1)!;
    expect(changes.patch).toBe(execFileSync('git', ['diff', 'main', record(newer).branch], { cwd: box.repo }).toString());

    expect((await as(robin).post(`/sessions/${newer}/discard`)).status).toBe(409);
    await as(robin).post(`/sessions/${newer}/end`);
    expect((await as(robin).post(`/sessions/${newer}/discard`)).status).toBe(204);
    expect(record(newer).branch_state).toBe('discarded');
    expect(execFileSync('git', ['branch', '--list', record(newer).branch], { cwd: box.repo }).toString().trim()).toBe('');
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'session.discarded', actor: { id: ids.people.demo } });
  });

  it('a session without a folder only writes words: no branch, nothing to throw away or continue', async () => {
    const id = await start({ folder: '' });
    await stateIs(id, 'idle');
    expect(record(id)).toMatchObject({ folder: '', branch: '', steps: 0 });
    const types = new Set(updates(id).map((u) => u.type));
    expect(types.has('agent_text')).toBe(true);
    expect(['tool_call', 'changes', 'permission_request'].filter((t) => types.has(t))).toEqual([]);
    await as(robin).post(`/sessions/${id}/end`);
    expect((await as(robin).post(`/sessions/${id}/continue`)).status).toBe(409);
    expect((await as(robin).post(`/sessions/${id}/discard`)).status).toBe(409);
  });

  it('a turn the runner cannot play fails the session with its reason', async () => {
    const plain = path.join(box.root, 'plain');
    mkdirSync(plain);
    box.state.share(plain);
    box.runner.stop();
    await until('offline', () => !h.store.machines.machines.get(box.machineId)!.online);
    box.restart();
    await until('the new share', () => h.store.machines.machines.get(box.machineId)!.shares.includes(plain));
    const id = await start({ folder: plain });
    await stateIs(id, 'failed');
    expect(updates(id).at(-1)).toEqual({ type: 'state', state: 'failed', detail: `${plain} is not a git repository, so the session has no branch to work on.` });
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'session.state_changed', payload: { state: 'failed', session_id: id } });
    expect((await as(robin).post(`/sessions/${id}/prompt`, { text: 'Again', attachments: [] })).status).toBe(409);
  });

  it('turns keep distinct step ids across a runner restart', async () => {
    const id = await start();
    const ask = await openAsk(id);
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    await stateIs(id, 'idle');
    box.runner.stop();
    await stateIs(id, 'machine_offline');
    box.restart();
    await stateIs(id, 'idle');
    await as(robin).post(`/sessions/${id}/prompt`, { text: 'One more', attachments: [] });
    await until('the second turn', () => updates(id).filter((u) => u.type === 'prompt').length === 2 && record(id).state === 'idle');
    const calls = updates(id).filter((u) => u.type === 'tool_call').map((u) => u.id);
    expect(new Set(calls).size).toBe(calls.length);
  });

  it('agent settings change between turns and travel as the agent options', async () => {
    const id = await start();
    const ask = await openAsk(id);
    expect((await as(robin).post(`/sessions/${id}/option`, { option_id: 'model', value: 'large' })).status).toBe(409);
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    await stateIs(id, 'idle');
    expect((await as(robin).post(`/sessions/${id}/option`, { option_id: 'model', value: 'nope' })).status).toBe(400);
    expect((await as(robin).post(`/sessions/${id}/option`, { option_id: 'mode', value: 'accept_edits' })).status).toBe(204);
    const options = updates(id).at(-1)!;
    expect(options.type).toBe('agent_options');
    expect(options.options.find((o: { id: string }) => o.id === 'mode').current).toBe('accept_edits');
  });

  it('lists files of the session and of the shared folder', async () => {
    const id = await start();
    await openAsk(id);
    const files = await as(robin).get(`/sessions/${id}/files?query=cart`);
    expect(files.body).toEqual({ folder: box.repo, files: ['src/cart.ts'], folders: [] });
    const shared = await as(robin).get(`/machines/${box.machineId}/files?folder=${encodeURIComponent(box.repo)}&query=src`);
    expect(shared.body).toEqual({ folder: box.repo, files: ['src/cart.ts'], folders: ['src'] });
    expect((await as(robin).get(`/machines/${box.machineId}/files?folder=${encodeURIComponent('/etc')}&query=`)).status).toBe(400);
  });
});

describe('who may open and steer a session', () => {
  it('the owner alone steers; others who may open it get a refusal that names the owner', async () => {
    const id = await start({ audience: 'project' });
    await openAsk(id);
    const maya = await h.signIn('maya@dovrel.test');
    expect((await as(maya).get(`/sessions/${id}`)).status).toBe(200);
    const before = h.store.fingerprint();
    for (const [path, body] of [
      ['prompt', { text: 'x', attachments: [] }],
      ['queue', { text: 'x', attachments: [] }],
      ['answer', { request_id: 'r', option_id: null }],
      ['option', { option_id: 'mode', value: 'ask' }],
      ['audience', { audience: 'owner', people: [] }],
      ['rename', { title: 'Mine now' }],
      ['cancel', undefined],
      ['end', undefined],
      ['continue', undefined],
      ['discard', undefined],
    ] as const) {
      const res = await as(maya).post(`/sessions/${id}/${path}`, body);
      expect(res.status, path).toBe(403);
      expect(res.body.error.message).toMatch(/^Only Robin can /);
    }
    expect(h.store.fingerprint()).toBe(before);
  });

  it('a private session is a placeholder to others, until people are picked', async () => {
    const id = await start();
    await openAsk(id);
    const tomas = await h.signIn('tomas@dovrel.test');
    expect((await as(tomas).get(`/sessions/${id}`)).status).toBe(404);
    const s = await sessionStream(id, tomas);
    expect((await s.next()).type).toBe('error');
    const list = await as(tomas).get(`/projects/${ids.storefront}/sessions`);
    expect(list.body.last_seq).toBe(h.store.lastSeq(ids.storefront));
    const item = list.body.sessions[0];
    expect(item).toMatchObject({ visibility: 'private', id, state: 'waiting_on_you', machine: 'Test box', owner: { display_name: 'Robin Hale' } });
    expect(item.title).toBeUndefined();
    expect(JSON.stringify(item)).not.toContain('checkout');
    // Nor does the project's log, which everyone in the project follows.
    await as(robin).post(`/sessions/${id}/rename`, { title: 'Secret checkout work' });
    expect(JSON.stringify(h.store.events.get(ids.storefront))).not.toMatch(/checkout (faster|work)/i);

    // A guest cannot be picked; a member can, and then opens it.
    const refused = await as(robin).post(`/sessions/${id}/audience`, { audience: 'people', people: [ids.people.jonas] });
    expect(refused.status).toBe(400);
    expect((await as(robin).post(`/sessions/${id}/audience`, { audience: 'people', people: [ids.people.tomas] })).status).toBe(204);
    expect((await as(tomas).get(`/sessions/${id}`)).body.session).toMatchObject({ audience: 'people', shared_with: [{ id: ids.people.tomas }] });
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'session.audience_changed', payload: { audience: 'people' } });
    const mine = await as(robin).get(`/projects/${ids.storefront}/recent-sessions`);
    expect(mine.body.sessions).toEqual([{ session: expect.objectContaining({ id }), prompt: 'Make the checkout faster' }]);
  });

  it('rename collapses blanks, writes the renamed event and tells the project', async () => {
    const id = await start();
    await openAsk(id);
    const from = record(id).title;
    expect((await as(robin).post(`/sessions/${id}/rename`, { title: '  Faster   checkout ' })).status).toBe(204);
    expect(record(id).title).toBe('Faster checkout');
    expect(updates(id).at(-1)).toEqual({ type: 'renamed', from });
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'session.renamed', actor: { id: ids.people.demo } });
  });
});

describe('refused requests change nothing', () => {
  it.each([
    ['no prompt', { prompt: '' }, 400],
    ['an unknown machine', { machine_id: 'm_nope' }, 404],
    ['an agent the machine lacks', { agent: 'x-missing' }, 400],
    ['a folder it does not share', { folder: '/etc' }, 400],
    ['an unknown task', { task_number: 99 }, 404],
    ['a bad audience', { audience: 'everyone' }, 400],
    ['a bad environment', { environment: 'staging' }, 400],
    ['an attachment of no known kind', { attachments: [{ kind: 'video', data: 'AA==' }] }, 400],
    ['an attachment that is not base64', { attachments: [{ kind: 'image', name: 'a.png', mime: 'image/png', data: '%%%' }] }, 400],
    ['a NUL character in the prompt', { prompt: 'Make it\u0000 faster' }, 400],
  ])('starting with %s', async (_what, change, status) => {
    const before = h.store.fingerprint();
    const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, startBody(change));
    expect(res.status).toBe(status);
    expect(res.body.error.message).toBeTruthy();
    expect(h.store.fingerprint()).toBe(before);
  });

  it('a message holding a NUL character is refused in words, before it reaches the agent', async () => {
    const id = await start();
    await openAsk(id);
    await as(robin).post(`/sessions/${id}/cancel`);
    await stateIs(id, 'idle');
    const before = h.store.fingerprint();
    const res = await as(robin).post(`/sessions/${id}/prompt`, { text: 'Fix\u0000 it', attachments: [] });
    expect(res.status).toBe(400);
    expect(res.body.error.message).toBe('The message holds a NUL character, which the agent cannot take. Take it out and send it again.');
    expect(h.store.fingerprint()).toBe(before);
    expect(record(id).state).toBe('idle');
  });

  it('files of up to 10 MB go with a message; more is refused whole', async () => {
    const id = await start();
    await openAsk(id);
    await as(robin).post(`/sessions/${id}/cancel`);
    await stateIs(id, 'idle');
    const file = (mb: number, name: string) => ({ kind: 'file', name, mime: 'application/octet-stream', data: 'A'.repeat(Math.ceil((mb * 1024 * 1024) / 3) * 4) });
    const before = h.store.fingerprint();
    const tooMuch = await as(robin).post(`/sessions/${id}/prompt`, { text: 'Read these', attachments: [file(6, 'a.bin'), file(5, 'b.bin')] });
    expect(tooMuch.status).toBe(400);
    expect(tooMuch.body.error.message).toBe('That is too much to send at once. Attach at most 10 MB with one message.');
    expect(h.store.fingerprint()).toBe(before);
    expect((await as(robin).post(`/sessions/${id}/prompt`, { text: 'Read these', attachments: [file(6, 'a.bin'), file(3.9, 'b.bin')] })).status).toBe(204);
    expect(updates(id).filter((u) => u.type === 'prompt').at(-1)).toEqual({ type: 'prompt', text: 'Read these', attached: [{ kind: 'file', name: 'a.bin' }, { kind: 'file', name: 'b.bin' }] });
  });

  it.each([
    ['rename', { title: 'x'.repeat(1024 * 1024) }, 'The request is too large.'],
    ['prompt', { text: 'x'.repeat(16 * 1024 * 1024), attachments: [] }, 'That is too much to send at once. Attach at most 10 MB with one message.'],
  ])('a %s body over its size is refused whole with its own words', async (path, body, words) => {
    const id = await start();
    await openAsk(id);
    await as(robin).post(`/sessions/${id}/cancel`);
    await stateIs(id, 'idle');
    const before = h.store.fingerprint();
    const res = await as(robin).post(`/sessions/${id}/${path}`, body);
    expect(res.status).toBe(400);
    expect(res.body.error.message).toBe(words);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('steering with bad bodies', async () => {
    const id = await start();
    const ask = await openAsk(id);
    const before = h.store.fingerprint();
    for (const [path, body] of [
      ['answer', { request_id: ask.request_id, option_id: 'maybe' }],
      ['answer', { request_id: 'unknown', option_id: 'allow' }],
      ['answer', {}],
      ['rename', { title: 'x'.repeat(81) }],
      ['rename', { title: '   ' }],
      ['audience', { audience: 'people', people: [] }],
      ['audience', { audience: 'owner', people: [ids.people.tomas] }],
      ['queue', { text: '', attachments: [] }],
      ['prompt', 'not json'],
    ] as const) {
      const res = await as(robin).post(`/sessions/${id}/${path}`, body);
      expect([400, 409], `${path} ${JSON.stringify(body)}`).toContain(res.status);
    }
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('session templates', () => {
  it('saves with a name from its first words; only its maker or an admin changes it', async () => {
    const saved = await as(robin).post(`/projects/${ids.storefront}/session-templates`, { body: 'Write tests for the cart drawer and its sign-in flow' });
    expect(saved.status).toBe(201);
    expect(saved.body).toMatchObject({ name: 'Write tests for the cart drawer', may_change: true, made_by: { id: ids.people.demo } });
    const tomas = await h.signIn('tomas@dovrel.test');
    const list = await as(tomas).get(`/projects/${ids.storefront}/session-templates`);
    expect(list.body.templates).toEqual([expect.objectContaining({ id: saved.body.id, may_change: false })]);
    const path = `/projects/${ids.storefront}/session-templates/${saved.body.id}`;
    expect((await as(tomas).patch(path, { name: 'Mine' })).status).toBe(403);
    expect((await as(tomas).del(path)).status).toBe(403);
    expect((await as(robin).patch(path, {})).status).toBe(400);
    expect((await as(robin).patch(path, { name: 'Cart tests' })).status).toBe(204);
    expect((await as(robin).get(`/projects/${ids.storefront}/session-templates`)).body.templates[0]).toMatchObject({ name: 'Cart tests', body: expect.stringContaining('sign-in') });
    expect((await as(robin).del(path)).status).toBe(204);
    const kinds = h.store.events.get(ids.storefront)!.slice(-3).map((e) => e.kind);
    expect(kinds).toEqual(['session_template.saved', 'session_template.changed', 'session_template.deleted']);
  });
});

describe('machines and agents', () => {
  const agentPath = fileURLToPath(new URL('../src/runner/acp-test-agent.mjs', import.meta.url));

  it('lists the machine as its runner reported it', async () => {
    const res = await as(robin).get('/machines');
    expect(res.body).toHaveLength(1);
    expect(res.body[0]).toMatchObject({
      id: box.machineId,
      name: 'Test box',
      workspace_id: null,
      online: true,
      os: expect.any(String),
      arch: expect.any(String),
      shares: [box.repo],
      slots: 1,
      busy: 0,
      labels: [],
      owner: { id: ids.people.demo },
    });
    expect(res.body[0].agents.map((a: { id: string }) => a.id)).toEqual(['claude-code', 'codex', 'gemini', 'opencode', 'kiro']);
    const maya = await h.signIn('maya@dovrel.test');
    expect((await as(maya).get('/machines')).body).toEqual([]);
    expect((await as(maya).patch(`/machines/${box.machineId}`, { name: 'Taken' })).status).toBe(404);
  });

  it('checks, adds, rechecks and removes an agent by its command on the runner', async () => {
    const missing = await as(robin).post(`/machines/${box.machineId}/agents/check`, { command: 'no-such-agent-program --acp' });
    expect(missing.body).toEqual({ check: { result: 'not_found', program: 'no-such-agent-program' } });
    const silent = await as(robin).post(`/machines/${box.machineId}/agents/check`, { command: `${process.execPath} -e "console.log('hello there')"` });
    expect(silent.body.check).toMatchObject({ result: 'no_answer', last_line: 'hello there' });

    const command = `${process.execPath} ${agentPath}`;
    const check = await as(robin).post(`/machines/${box.machineId}/agents/check`, { command });
    expect(check.body.check).toEqual({ result: 'answered', name: 'Echo Agent', version: '0.3.1', images: true, files: true, load_session: true, sign_in: ['Echo token'] });

    const added = await as(robin).post(`/machines/${box.machineId}/agents`, { name: 'Echo', command });
    expect(added.status).toBe(201);
    expect(added.body.agent).toMatchObject({ id: 'x-echo', name: 'Echo', added: true, version: '0.3.1' });
    expect(added.body.agent.command).toBeUndefined();
    expect(added.body.machine.agents.map((a: { id: string }) => a.id)).toContain('x-echo');
    expect((await as(robin).post(`/machines/${box.machineId}/agents`, { name: 'Echo', command })).status).toBe(409);

    const recheck = await as(robin).post(`/machines/${box.machineId}/agents/x-echo/check`);
    expect(recheck.body).toMatchObject({ check: { result: 'answered' }, command });
    const broken = await as(robin).patch(`/machines/${box.machineId}/agents/x-echo`, { command: 'no-such-agent-program' });
    expect(broken.status).toBe(400);
    expect(broken.body.error.message).toBe('no-such-agent-program was not found on Test box. Install it there, or give the full path to it.');

    // A session can run on the added agent.
    const id = await start({ agent: 'x-echo' });
    expect(record(id)).toMatchObject({ agent: 'x-echo', agent_name: 'Echo' });
    await openAsk(id);

    expect((await as(robin).del(`/machines/${box.machineId}/agents/x-echo`)).status).toBe(204);
    expect((await as(robin).get('/machines')).body[0].agents.map((a: { id: string }) => a.id)).not.toContain('x-echo');
    expect((await as(robin).del(`/machines/${box.machineId}/agents/claude-code`)).status).toBe(400);
    expect((await as(robin).post(`/machines/${box.machineId}/look-again`)).body.machine.agents).toHaveLength(5);
  });

  it('team machines: listed to members, changed and removed by admins only', async () => {
    const token = await as(robin).post(`/workspaces/${ids.workspace}/machines/join-tokens`);
    const joined = await joinMachine(h.base, new StateDir(path.join(box.root, 'team-state')), token.body.token, 'Build server');
    const tomas = await h.signIn('tomas@dovrel.test');
    const listed = await as(tomas).get(`/workspaces/${ids.workspace}/machines`);
    expect(listed.body).toEqual([expect.objectContaining({ id: joined.machine_id, name: 'Build server', workspace_id: ids.workspace, online: false, last_seen_at: null, slots: 2 })]);
    const path_ = `/workspaces/${ids.workspace}/machines/${joined.machine_id}`;
    const change = { name: 'Builder', slots: 3, labels: ['linux', 'docker', 'linux'] };
    const before = h.store.fingerprint();
    expect((await as(tomas).patch(path_, change)).status).toBe(403);
    expect((await as(robin).patch(path_, { ...change, slots: 0 })).status).toBe(400);
    expect((await as(tomas).del(path_)).status).toBe(403);
    expect(h.store.fingerprint()).toBe(before);
    expect((await as(robin).patch(path_, change)).status).toBe(204);
    expect((await as(tomas).get(`/workspaces/${ids.workspace}/machines`)).body[0]).toMatchObject({ name: 'Builder', slots: 3, labels: ['linux', 'docker'] });
    expect((await as(robin).del(path_)).status).toBe(204);
    expect((await as(tomas).get(`/workspaces/${ids.workspace}/machines`)).body).toEqual([]);
  });

  it('the busiest hour counts the runs under way at once, not the runs started', async () => {
    const activity = async () =>
      (await as(robin).get(`/workspaces/${ids.workspace}/machines/activity?since=${encodeURIComponent(new Date(Date.now() - 3600_000).toISOString())}&offset=0`)).body.machines[0];
    // Three runs one after another: one slot at a time.
    for (let i = 0; i < 3; i++) {
      const id = await start();
      await openAsk(id);
      if (i < 2) {
        await as(robin).post(`/sessions/${id}/cancel`);
        await stateIs(id, 'idle');
      }
    }
    const first = await activity();
    expect(first.runs).toBe(3);
    expect(Math.max(...first.hours.map((x: { sessions: number }) => x.sessions))).toBe(1);
    // A fourth while the third still waits: two at once.
    await openAsk(await start());
    expect(Math.max(...(await activity()).hours.map((x: { sessions: number }) => x.sessions))).toBe(2);
  });

  it('join tokens work once; team tokens are for admins; removing a machine ends its sessions', async () => {
    const token = await as(robin).post('/machines/join-tokens');
    expect(token.status).toBe(201);
    expect(token.body.command).toBe(`cd ${root} && scripts/dovrel machine join ${token.body.token} --server ${h.base}`);
    expect((await as(robin).get('/machines/installer')).body).toEqual({ command: null, targets: [], build: `cd ${root} && npm ci` });
    expect(Date.parse(token.body.expires_at)).toBeGreaterThan(Date.now());
    const tomas = await h.signIn('tomas@dovrel.test');
    expect((await as(tomas).post(`/workspaces/${ids.workspace}/machines/join-tokens`)).status).toBe(403);
    expect((await as(robin).post(`/workspaces/${ids.workspace}/machines/join-tokens`)).status).toBe(201);

    const id = await start();
    await openAsk(id);
    expect((await as(robin).get('/machines')).body[0].busy).toBe(1);
    const activity = await as(robin).get(`/workspaces/${ids.workspace}/machines/activity?since=${encodeURIComponent(new Date(Date.now() - 3600_000).toISOString())}&offset=60`);
    expect(activity.body.machines[0]).toMatchObject({ machine_id: box.machineId, runs: 1 });
    expect(activity.body.machines[0].hours).toHaveLength(24);

    expect((await as(robin).patch(`/machines/${box.machineId}`, { name: 'Renamed box' })).status).toBe(204);
    expect(record(id).machine.name).toBe('Renamed box');
    expect((await as(robin).del(`/machines/${box.machineId}`)).status).toBe(204);
    expect(record(id)).toMatchObject({ state: 'ended', machine: null });
    expect((await as(robin).get('/machines')).body).toEqual([]);
  });
});
