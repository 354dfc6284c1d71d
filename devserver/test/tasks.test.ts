import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { insertMachine, type MachineRecord } from '../src/store/machines.ts';
import { LEASE_MS } from '../src/store/tasks.ts';
import { makeProject, startHarness, type Harness } from './helpers.ts';

// Tasks over a real socket: numbering, every action and its refusals, leases on the server's clock,
// needs and the Waiting rule, and who may do what.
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
  project = await makeProject(h, tokens.maya, `Lab ${made}`, `LB${made}`);
});

const as = (who: string) => ({ token: tokens[who] });
const fresh = { description: null, assignee_id: null, due_on: null };
async function create(who: string, fields: Record<string, unknown>) {
  const res = await h.call('POST', `/v1/projects/${project.id}/tasks`, { ...as(who), body: { ...fresh, ...fields } });
  expect(res.status, res.text).toBe(201);
  return res.body;
}
const act = (who: string, n: number, action: string, body: unknown = {}) =>
  h.call('POST', `/v1/projects/${project.id}/tasks/${n}/${action}`, { ...as(who), body });
async function ok(who: string, n: number, action: string, body: unknown = {}) {
  const res = await act(who, n, action, body);
  expect(res.status, res.text).toBe(204);
}
const detail = async (n: number, who = 'maya') => (await h.call('GET', `/v1/projects/${project.id}/tasks/${n}`, as(who))).body;
const taskOf = async (n: number) => (await detail(n)).task;
const lastEvents = (count: number) =>
  h.store.events.get(project.id)!.slice(-count).map((e) => ({ kind: e.kind, ...(e.payload as Record<string, any>) }) as Record<string, any>);

describe('making tasks', () => {
  it('numbers them per project and answers the record with its key, state and thread', async () => {
    const first = await create('maya', { title: '  Print the\n menu  ' });
    const second = await create('tomas', { title: 'Book the room', needs: [1], kind: 'bug' });
    expect(first).toMatchObject({ number: 1, key: `${project.key}-1`, title: 'Print the menu', state: 'ready', kind: 'task', needs: [], comments: 0 });
    expect(second).toMatchObject({ number: 2, key: `${project.key}-2`, state: 'waiting', kind: 'bug', needs: [1], created_by: { id: ids.people.tomas } });
    expect(first.thread_id).not.toBe(second.thread_id);
    const list = await h.call('GET', `/v1/projects/${project.id}/tasks`, as('priya'));
    expect(list.body.tasks.map((t: any) => t.key)).toEqual([`${project.key}-1`, `${project.key}-2`]);
    expect(list.body.last_seq).toBe(h.store.lastSeq(project.id));
    // Another project counts from 1 on its own.
    const other = await h.call('POST', `/v1/projects/${ids.billing}/tasks`, { ...as('maya'), body: { ...fresh, title: 'Elsewhere' } });
    expect(other.body.number).toBe(h.store.tasks.get(ids.billing)!.length);
    const [created] = lastEvents(1);
    expect(created).toMatchObject({ kind: 'task.created', task: { number: 2, state: 'waiting' } });
  });

  it.each([
    ['no title', { title: '  ' }, 'Write a title first.'],
    ['a long title', { title: 'x'.repeat(201) }, 'A title has at most 200 characters.'],
    ['a need that is not a task', { title: 'A', needs: [9] }, 'is not a task of'],
    ['a label of no project', { title: 'A', labels: ['lb_nope'] }, 'One of the labels is not a label of this project.'],
    ['a day that does not exist', { title: 'A', due_on: '2026-02-30' }, 'A due date is a day written YYYY-MM-DD.'],
    ['someone outside the project', { title: 'A', assignee_id: 'u_nobody' }, 'must be someone in'],
    ['a file of no project', { title: 'A', files: ['00000000-0000-0000-0000-000000000000'] }, 'One of the files is not in this project.'],
  ])('refuses %s and changes nothing', async (_what, fields, message) => {
    const before = h.store.fingerprint();
    const res = await h.call('POST', `/v1/projects/${project.id}/tasks`, { ...as('maya'), body: { ...fresh, ...fields } });
    expect(res.status).toBe(400);
    expect(res.body.error.message).toContain(message);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('actions', () => {
  it('walks a task through claim, renew, block, unblock, complete and reopen, telling each with the record after it', async () => {
    await create('maya', { title: 'Glassware' });
    await ok('tomas', 1, 'claim');
    let task = await taskOf(1);
    expect(task).toMatchObject({ state: 'claimed', holder: { id: ids.people.tomas } });
    expect(Date.parse(task.lease_expires_at) - h.clock.now).toBe(LEASE_MS);

    h.clock.now += 10 * 60_000;
    await ok('tomas', 1, 'renew');
    expect(Date.parse((await taskOf(1)).lease_expires_at) - h.clock.now).toBe(LEASE_MS);

    const block = await h.call('POST', `/v1/projects/${project.id}/tasks/1/block`, { ...as('tomas'), body: { person_id: ids.people.maya, reason: ' Budget? ' } });
    expect(block.status, block.text).toBe(204);
    task = await taskOf(1);
    expect(task).toMatchObject({ state: 'blocked', holder: { id: ids.people.tomas }, blocked_on: { id: ids.people.maya }, block_reason: 'Budget?', lease_expires_at: null });

    await ok('maya', 1, 'unblock', { note: 'Up to 200.' });
    task = await taskOf(1);
    expect(task).toMatchObject({ state: 'claimed', holder: { id: ids.people.tomas }, blocked_on: null, block_reason: null });
    expect(Date.parse(task.lease_expires_at) - h.clock.now).toBe(LEASE_MS);

    await ok('tomas', 1, 'complete', { note: '  Ordered.  ' });
    expect(await taskOf(1)).toMatchObject({ state: 'completed', holder: { id: ids.people.tomas }, outcome: 'Ordered.', lease_expires_at: null });
    await ok('priya', 1, 'reopen');
    expect(await taskOf(1)).toMatchObject({ state: 'ready', holder: null, outcome: null });

    const history = (await detail(1)).history;
    expect(history.map((e: any) => e.kind)).toEqual([
      'task.created',
      'task.claimed',
      'task.renewed',
      'task.blocked',
      'task.unblocked',
      'task.completed',
      'task.reopened',
    ]);
    expect(history[3].payload).toMatchObject({ person: { id: ids.people.maya }, note: 'Budget?', task: { state: 'blocked' } });
    expect(history[4].payload).toMatchObject({ note: 'Up to 200.', task: { state: 'claimed' } });
    expect(history[5].payload).toMatchObject({ note: 'Ordered.', task: { state: 'completed' } });
  });

  it('edits only what changed, and sets who it is for, labels and the due day', async () => {
    await create('maya', { title: 'Menu', description: 'Two pages' });
    await ok('maya', 1, 'edit', { title: 'Menu', description: 'Two pages' });
    await ok('maya', 1, 'edit', { title: '  Menu   card ' });
    const label = await h.call('POST', `/v1/projects/${project.id}/labels`, { ...as('priya'), body: { name: 'Print', color: '#5fc98c' } });
    expect(label.status, label.text).toBe(201);
    expect(label.body).toMatchObject({ name: 'Print', color: '#5FC98C' });
    await ok('maya', 1, 'labels', { label_ids: [label.body.id] });
    await ok('maya', 1, 'assign', { assignee_id: ids.people.priya });
    await ok('maya', 1, 'due', { due_on: '2026-12-24' });
    expect(await taskOf(1)).toMatchObject({
      title: 'Menu card',
      description: 'Two pages',
      labels: [{ id: label.body.id, name: 'Print', color: '#5FC98C' }],
      assignee: { id: ids.people.priya },
      due_on: '2026-12-24',
    });
    expect(lastEvents(5).map((e) => [e.kind, e.note ?? e.person?.id ?? e.label?.name ?? null])).toEqual([
      ['task.edited', 'the title'],
      ['label.created', 'Print'],
      ['task.labels_set', null],
      ['task.assigned', ids.people.priya],
      ['task.due_set', null],
    ]);
    const listed = await h.call('GET', `/v1/projects/${project.id}/labels`, as('tomas'));
    expect(listed.body.labels).toEqual([{ id: label.body.id, name: 'Print', color: '#5FC98C', tasks: 1 }]);
    const again = await h.call('POST', `/v1/projects/${project.id}/labels`, { ...as('tomas'), body: { name: 'PRINT', color: '#4FBDB5' } });
    expect([again.status, again.body.error.message]).toEqual([409, 'This project already has the label Print.']);
  });

  // Each row: who acts, on a task set up how, with what, and the refusal.
  it.each([
    ['claiming a waiting task', 'tomas', 'waiting', 'claim', {}, 409, 'is waiting on other tasks, so it cannot be claimed yet.'],
    ['claiming a task for someone else', 'tomas', 'for priya', 'claim', {}, 403, 'Only Priya Raman can claim it.'],
    ['claiming a task someone holds', 'priya', 'claimed by tomas', 'claim', {}, 409, 'Tomás Ferreira holds'],
    ['completing a task one does not hold', 'priya', 'claimed by tomas', 'complete', { note: null }, 403, 'Tomás Ferreira holds'],
    ['renewing a ready task', 'tomas', 'ready', 'renew', {}, 409, 'is ready, not claimed.'],
    ['failing without a reason', 'tomas', 'claimed by tomas', 'fail', { note: '  ' }, 400, 'Say why it failed.'],
    ['editing a task another holds', 'priya', 'claimed by tomas', 'edit', { title: 'Mine now' }, 403, 'so only they change it now.'],
    ['cancelling a task another holds', 'priya', 'claimed by tomas', 'cancel', {}, 403, 'so only they change it now.'],
    ['changing the needs of a claimed task', 'tomas', 'claimed by tomas', 'needs', { needs: [] }, 409, 'only while it is ready or waiting.'],
    ['unblocking as a bystander', 'priya', 'blocked by tomas on maya', 'unblock', { note: null }, 403, 'can unblock'],
    ['reopening an open task', 'tomas', 'ready', 'reopen', {}, 409, 'only a finished task is reopened.'],
    ['labelling a finished task', 'tomas', 'completed', 'labels', { label_ids: [] }, 409, 'Reopen it first.'],
    ['an action with no name', 'tomas', 'ready', 'steal', {}, 404, 'There is nothing at this address.'],
    ['a guest of another project', 'jonas', 'ready', 'claim', {}, 404, 'That project does not exist, or you cannot open it.'],
  ])('refuses %s and changes nothing', async (_what, who, setup, action, body, status, message) => {
    await create('maya', { title: 'Before', assignee_id: setup === 'for priya' ? ids.people.priya : null });
    await create('maya', { title: 'Target', needs: setup === 'waiting' ? [1] : [], assignee_id: setup === 'for priya' ? ids.people.priya : null });
    if (setup.startsWith('claimed by tomas') || setup.startsWith('blocked') || setup === 'completed') await ok('tomas', 2, 'claim');
    if (setup.startsWith('blocked')) {
      const res = await h.call('POST', `/v1/projects/${project.id}/tasks/2/block`, { ...as('tomas'), body: { person_id: ids.people.maya, reason: 'Which?' } });
      expect(res.status).toBe(204);
    }
    if (setup === 'completed') await ok('tomas', 2, 'complete', { note: null });
    const before = h.store.fingerprint();
    const res = await act(who, 2, action, body);
    expect(res.status, res.text).toBe(status);
    expect(res.body.error.message).toContain(message);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('keeps archived projects read only', async () => {
    await create('maya', { title: 'Old' });
    expect((await h.call('POST', `/v1/projects/${project.id}/status`, { ...as('maya'), body: { status: 'archived' } })).status).toBeLessThan(300);
    const res = await act('maya', 1, 'claim');
    expect([res.status, res.body.error.message]).toEqual([409, `Lab ${made} is archived, so it is read only.`]);
    expect((await h.call('GET', `/v1/projects/${project.id}/tasks`, as('maya'))).status).toBe(200);
  });
});

describe('leases on the server clock', () => {
  it('ends a lease that was not renewed: the task is ready again, and the event says who held it', async () => {
    await create('maya', { title: 'Menu' });
    await ok('tomas', 1, 'claim');
    h.clock.now += LEASE_MS - 1000;
    expect((await taskOf(1)).state).toBe('claimed');
    h.clock.now += 2000;
    expect(await taskOf(1)).toMatchObject({ state: 'ready', holder: null, lease_expires_at: null });
    const [expired] = lastEvents(1);
    expect(expired).toMatchObject({ kind: 'task.lease_expired', person: { id: ids.people.tomas }, task: { state: 'ready' } });
    expect(h.store.events.get(project.id)!.at(-1)!.actor).toBeNull();
    // Once is enough: reading again tells nothing new.
    const seq = h.store.lastSeq(project.id);
    await taskOf(1);
    expect(h.store.lastSeq(project.id)).toBe(seq);
  });

  it('runs out even when nobody reads, and the project stream hears it', async () => {
    await create('maya', { title: 'Menu' });
    await ok('tomas', 1, 'claim');
    const seq = h.store.lastSeq(project.id);
    h.clock.now += LEASE_MS + 1;
    const deadline = Date.now() + 6000;
    while (h.store.lastSeq(project.id) === seq && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
    expect(h.store.events.get(project.id)!.at(-1)!.kind).toBe('task.lease_expired');
  });

  it('runs out at once through the development route, for tests that cannot move the clock', async () => {
    await create('maya', { title: 'Menu' });
    await ok('tomas', 1, 'claim');
    const res = await h.call('POST', '/dev/tasks/lease-runs-out', { body: { project_id: project.id, number: 1 } });
    expect([res.status, res.body]).toEqual([200, { state: 'ready' }]);
    expect(lastEvents(1)[0]).toMatchObject({ kind: 'task.lease_expired', person: { id: ids.people.tomas } });
    expect((await h.call('POST', '/dev/tasks/lease-runs-out', { body: { project_id: project.id, number: 1 } })).status).toBe(404);
  });

  it('stops the lease while a task is blocked, and gives the holder a fresh one when answered', async () => {
    await create('maya', { title: 'Menu' });
    await ok('tomas', 1, 'claim');
    await h.call('POST', `/v1/projects/${project.id}/tasks/1/block`, { ...as('tomas'), body: { person_id: ids.people.priya, reason: 'Which font?' } });
    h.clock.now += 3 * LEASE_MS;
    expect(await taskOf(1)).toMatchObject({ state: 'blocked', holder: { id: ids.people.tomas } });
    await ok('priya', 1, 'unblock', { note: null });
    const task = await taskOf(1);
    expect(task.state).toBe('claimed');
    expect(Date.parse(task.lease_expires_at) - h.clock.now).toBe(LEASE_MS);
  });
});

describe('needs and the Waiting rule', () => {
  it('holds a task in Waiting until each need is completed, and waits again when one is reopened', async () => {
    await create('maya', { title: 'Menu' });
    await create('maya', { title: 'Wine list' });
    await create('maya', { title: 'Print both', needs: [2, 1, 2] });
    expect(await taskOf(3)).toMatchObject({ state: 'waiting', needs: [1, 2] });
    await ok('tomas', 1, 'claim');
    await ok('tomas', 1, 'complete', { note: null });
    expect((await taskOf(3)).state).toBe('waiting');
    await ok('tomas', 2, 'claim');
    await ok('tomas', 2, 'complete', { note: null });
    expect((await taskOf(3)).state).toBe('ready');
    expect(lastEvents(1)[0]).toMatchObject({ kind: 'task.ready', task: { number: 3, state: 'ready' } });
    await ok('maya', 2, 'reopen');
    expect((await taskOf(3)).state).toBe('waiting');
    expect(lastEvents(1)[0]).toMatchObject({ kind: 'task.waiting', task: { number: 3 } });
    // Dropping the need that is not done makes it ready at once.
    await ok('maya', 3, 'needs', { needs: [1] });
    expect(await taskOf(3)).toMatchObject({ state: 'ready', needs: [1] });
  });

  // Each row: what already needs what, then the need asked for and the refusal.
  it.each([
    ['itself', [], 2, [2], 'A task cannot need itself.'],
    ['a task that needs it', [[2, [1]]], 1, [2], 'That makes a circle: LB?-1 needs LB?-2 needs LB?-1.'],
    ['a task that needs it through another', [[2, [1]], [3, [2]]], 1, [3], 'That makes a circle: LB?-1 needs LB?-3 needs LB?-2 needs LB?-1.'],
  ] as [string, [number, number[]][], number, number[], string][])('refuses a need on %s', async (_what, setup, target, needs, message) => {
    for (const title of ['One', 'Two', 'Three']) await create('maya', { title });
    for (const [n, want] of setup) await ok('maya', n, 'needs', { needs: want });
    const before = h.store.fingerprint();
    const res = await act('maya', target, 'needs', { needs });
    expect([res.status, res.body.error.message]).toEqual([400, message.replaceAll('LB?', project.key) + (message.startsWith('That') ? ' A task cannot wait on itself.' : '')]);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('a removed person', () => {
  it('lets go of what they held: claimed tasks are ready again, blocked ones wait for their answer', async () => {
    const add = await h.call('POST', `/v1/projects/${project.id}/people`, { ...as('maya'), body: { email: 'tomas@dovrel.test', role: null } });
    expect(add.status, add.text).toBe(204);
    await h.call('PATCH', `/v1/projects/${project.id}`, { ...as('maya'), body: { open_to_workspace: false } });
    await create('maya', { title: 'Held' });
    await create('maya', { title: 'Asked' });
    await ok('tomas', 1, 'claim');
    await ok('tomas', 2, 'claim');
    await h.call('POST', `/v1/projects/${project.id}/tasks/2/block`, { ...as('tomas'), body: { person_id: ids.people.maya, reason: 'Which?' } });
    expect((await h.call('DELETE', `/v1/projects/${project.id}/people/${ids.people.tomas}`, as('maya'))).status).toBe(204);
    expect(await taskOf(1)).toMatchObject({ state: 'ready', holder: null });
    expect(await taskOf(2)).toMatchObject({ state: 'blocked', holder: null, blocked_on: { id: ids.people.maya } });
    await ok('maya', 2, 'unblock', { note: null });
    expect(await taskOf(2)).toMatchObject({ state: 'ready', holder: null });
  });
});

describe('the task conversation', () => {
  it('replies to the task thread, counts comments and re-reads in the detail', async () => {
    const task = await create('maya', { title: 'Menu' });
    const res = await h.call('POST', `/v1/projects/${project.id}/threads/${task.thread_id}/replies`, {
      ...as('priya'),
      body: { body: 'Serif or not?', mentions: [ids.people.maya, 'u_stranger'], bots: [], agents: [] },
    });
    expect(res.status, res.text).toBe(201);
    expect(res.body).toMatchObject({ body: 'Serif or not?', author: { id: ids.people.priya }, mentions: [{ id: ids.people.maya }] });
    const d = await detail(1);
    expect(d.task.comments).toBe(1);
    expect(d.messages.map((m: any) => m.body)).toEqual(['Serif or not?']);
    expect(lastEvents(1)[0]).toMatchObject({ kind: 'thread.replied', thread_id: task.thread_id, task_number: 1 });
    const empty = await h.call('POST', `/v1/projects/${project.id}/threads/${task.thread_id}/replies`, { ...as('priya'), body: { body: ' ', mentions: [] } });
    expect([empty.status, empty.body.error.message]).toEqual([400, 'Write something first.']);
  });
});

describe('sessions on a task', () => {
  function machineOf(owner: string): MachineRecord {
    const record = {
      id: `m_${Math.random().toString(36).slice(2)}`,
      name: `${owner}’s box`,
      owner_id: ids.people[owner],
      workspace_id: null,
      credential_hash: '',
      online: true,
      os: 'linux',
      arch: 'x86_64',
      cores: 8,
      memory_mb: 16384,
      runner_version: '0.1.0',
      last_seen_at: null,
      created_at: new Date().toISOString(),
      shares: [],
      agents: [{ id: 'claude-code', name: 'Claude Code', version: null, added: false, command: null, model: null, models: [], effort: null, efforts: [], commands: [], sign_in: [] }],
      slots: 1,
      labels: [],
    } as unknown as MachineRecord;
    insertMachine(h.store, record);
    return record;
  }
  const start = (machine: MachineRecord, task_number: number) =>
    h.call('POST', `/v1/projects/${project.id}/sessions`, {
      ...as('tomas'),
      body: { prompt: 'Dore on it', machine_id: machine.id, agent: 'claude-code', folder: '', environment: 'dev', task_number, audience: null, attachments: [] },
    });

  it('carries the task it works on, and refuses a cancelled one', async () => {
    const m = machineOf('tomas');
    await create('maya', { title: 'Menu' });
    await create('maya', { title: 'Old menu' });
    await ok('tomas', 1, 'claim');
    const started = await start(m, 1);
    expect(started.status, started.text).toBe(201);
    expect(started.body.task).toEqual({ number: 1, key: `${project.key}-1`, title: 'Menu' });
    await ok('maya', 2, 'cancel');
    const refused = await start(m, 2);
    expect([refused.status, refused.body.error.message]).toEqual([409, `${project.key}-2 is cancelled. Reopen it first.`]);
  });
});
