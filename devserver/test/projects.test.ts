import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { insertMachine, type MachineRecord } from '../src/store/machines.ts';
import type { Session } from '../src/store/types.ts';
import { StreamClient, startHarness, type Harness } from './helpers.ts';

// Workspaces and projects over a real socket: keys, folders, statuses, summaries and who may do what.
let h: Harness;
let ids: ReturnType<Harness['ids']>;
const tokens: Record<string, string> = {};
const streams: StreamClient[] = [];

beforeAll(async () => {
  h = await startHarness();
  ids = h.ids();
  for (const who of ['demo', 'maya', 'tomas', 'priya', 'jonas']) tokens[who] = await h.signIn(`${who}@dovrel.test`);
});
afterEach(() => {
  for (const s of streams.splice(0)) s.ws.terminate();
});
afterAll(() => h.close());

const as = (who: string) => ({ token: tokens[who] });
const body = (fields: Record<string, unknown> = {}) => ({
  name: 'Coffee Club',
  key: null,
  color: '#8e4ec6',
  goal: null,
  repository: null,
  open_to_workspace: true,
  ...fields,
});
const create = (who: string, fields: Record<string, unknown> = {}, workspace = ids.workspace) =>
  h.call('POST', `/v1/workspaces/${workspace}/projects`, { ...as(who), body: body(fields) });
const projectsOf = async (who: string, workspace = ids.workspace) =>
  (await h.call('GET', `/v1/workspaces/${workspace}/projects`, as(who))).body as any[];
const eventsOf = async (projectId: string) =>
  (await h.call('GET', `/v1/projects/${projectId}/events?after=0&limit=500`, as('demo'))).body.events as any[];

function machine(owner: string, fields: Partial<MachineRecord> = {}): MachineRecord {
  const record: MachineRecord = {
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
    shares: [`/home/${owner}/code/shop`],
    agents: [],
    slots: 1,
    labels: [],
    ...fields,
  };
  insertMachine(h.store, record);
  return record;
}

describe('creating a project', () => {
  it('keeps a chosen key, and chooses one from the name when none is sent', async () => {
    const chosen = await create('tomas', { name: 'Espresso Lab', key: 'LAB' });
    expect(chosen.status).toBe(201);
    expect(chosen.body).toMatchObject({ key: 'LAB', name: 'Espresso Lab', status: 'in_progress', personal: false, old_keys: [] });
    // Its maker is its admin, so may change it.
    expect((await h.call('PATCH', `/v1/projects/${chosen.body.id}`, { ...as('tomas'), body: { goal: 'Dial in.' } })).status).toBe(200);
    expect((await eventsOf(chosen.body.id))[0]).toMatchObject({
      kind: 'project.created',
      payload: { name: 'Espresso Lab', key: 'LAB' },
      actor: { id: ids.people.tomas },
    });

    const keys = [];
    for (const name of ['Cold Brew Club', 'Cold Brew Club', 'Storefront', '!!!']) keys.push((await create('demo', { name })).body.key);
    expect(keys).toEqual(['CBC', 'CBC2', 'STO2', 'P']);
  });

  it.each([
    ['a key in use', { key: 'STO' }, 409, 'Another project here already uses the key STO.'],
    ['small letters', { key: 'sto' }, 400, 'The key is 1 to 6 capital letters or digits, like BIL.'],
    ['seven characters', { key: 'ABCDEFG' }, 400, 'The key is 1 to 6 capital letters or digits, like BIL.'],
    ['a dash', { key: 'A-1' }, 400, 'The key is 1 to 6 capital letters or digits, like BIL.'],
    ['an empty key', { key: '' }, 400, 'The key is 1 to 6 capital letters or digits, like BIL.'],
    ['a blank name', { name: '   ' }, 400, 'The name is empty.'],
  ])('refuses %s and changes nothing', async (_what, fields, status, message) => {
    const before = h.store.fingerprint();
    const res = await create('demo', fields);
    expect([res.status, res.body.error.message]).toEqual([status, message]);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('the repository', () => {
  it.each([
    ['a folder their own machine shares', 'demo', () => machine('demo'), '/home/demo/code/shop', 201, null],
    ['the same folder written with a trailing slash', 'demo', () => machine('demo'), '/home/demo/code/shop/', 201, null],
    ['a team machine of this workspace', 'tomas', () => machine('maya', { workspace_id: ids.workspace, shares: ['/srv/shop'] }), '/srv/shop', 201, null],
    ['a folder the machine does not share', 'demo', () => machine('demo'), '/home/demo/secret', 400, 'folder_not_shared'],
    ['somebody else’s machine', 'demo', () => machine('maya'), '/home/maya/code/shop', 404, 'not_found'],
    ['a team machine of another workspace', 'demo', () => machine('maya', { workspace_id: 'w_elsewhere', shares: ['/srv/shop'] }), '/srv/shop', 404, 'not_found'],
  ])('with %s', async (_what, who, made, folder, status, code) => {
    const m = made();
    const before = h.store.fingerprint();
    const res = await create(who, { name: 'Shop', repository: { machine_id: m.id, folder } });
    expect(res.status).toBe(status);
    if (code) {
      expect(res.body.error.code).toBe(code);
      expect(h.store.fingerprint()).toBe(before);
    } else {
      expect(res.body.repository).toEqual({ machine_id: m.id, folder: folder.replace(/\/$/, ''), machine_name: m.name });
    }
  });

  it('follows the same rule when a draft becomes a project', async () => {
    const draft = (await h.call('POST', `/v1/workspaces/${ids.workspace}/drafts`, { ...as('demo'), body: { idea: 'A cupping log', name: null } })).body.project;
    const create = (m: MachineRecord) =>
      h.call('POST', `/v1/projects/${draft.id}/draft/create`, { ...as('demo'), body: { repository: { machine_id: m.id, folder: m.shares[0] }, open_to_workspace: true } });
    // A team machine of another workspace of Robin's serves that workspace only.
    const other = (await h.call('POST', '/v1/workspaces', { ...as('demo'), body: { name: 'Robin at home' } })).body;
    const elsewhere = machine('demo', { workspace_id: other.id, shares: ['/srv/shop'] });
    expect((await create(elsewhere)).status).toBe(404);
    const own = machine('demo');
    expect((await create(own)).body.repository).toEqual({ machine_id: own.id, folder: own.shares[0], machine_name: own.name });
  });

  it('an unknown machine is refused, and a renamed one shows its new name', async () => {
    expect((await create('demo', { repository: { machine_id: 'm_nope', folder: '/x' } })).status).toBe(404);
    const m = machine('demo');
    const made = await create('demo', { name: 'Roast Log', repository: { machine_id: m.id, folder: m.shares[0] } });
    m.name = 'Robin’s new desk';
    const listed = (await projectsOf('demo')).find((p) => p.id === made.body.id);
    expect(listed.repository.machine_name).toBe('Robin’s new desk');
  });
});

describe('changing the key', () => {
  it('is refused once the project has tasks, and the refusal counts them', async () => {
    const res = await h.call('PATCH', `/v1/projects/${ids.storefront}`, { ...as('demo'), body: { key: 'SHOP' } });
    expect([res.status, res.body.error]).toEqual([409, { code: 'key_fixed', message: 'STO has 4 tasks, so the key is fixed.' }]);
  });

  it('keeps the old key: the project still answers to it, and nobody else may take it', async () => {
    const made = (await create('demo', { name: 'Green Beans', key: 'GB' })).body;
    const changed = await h.call('PATCH', `/v1/projects/${made.id}`, { ...as('demo'), body: { key: 'BEAN' } });
    expect(changed.body).toMatchObject({ key: 'BEAN', old_keys: ['GB'] });
    expect((await projectsOf('tomas')).find((p) => p.id === made.id)).toMatchObject({ key: 'BEAN', old_keys: ['GB'] });
    expect((await eventsOf(made.id)).at(-1)).toMatchObject({
      kind: 'project.changed',
      payload: { key: 'BEAN', from_key: 'GB', changed: ['key'] },
    });

    const taken = await create('maya', { name: 'Gift Boxes', key: 'GB' });
    expect([taken.status, taken.body.error.code]).toEqual([409, 'key_taken']);
    expect(taken.body.error.message).toMatch(/used the key GB before/);
    // Without a key the server skips it too.
    expect((await create('maya', { name: 'Gift Boxes' })).body.key).toBe('GB2');

    // Taking the old key back is fine; the key it leaves becomes the old one.
    const back = await h.call('PATCH', `/v1/projects/${made.id}`, { ...as('demo'), body: { key: 'GB' } });
    expect(back.body).toMatchObject({ key: 'GB', old_keys: ['BEAN'] });
    // A draft's key skips old keys too.
    const draft = await h.call('POST', `/v1/workspaces/${ids.workspace}/drafts`, {
      ...as('demo'),
      body: { idea: 'Afternoon brews', name: 'Brew Every Afternoon Now' },
    });
    expect(draft.body.project.key).toBe('BEAN2');
  });
});

describe('status', () => {
  it('changes with its time and event, tells the workspace stream, and a repeat does nothing', async () => {
    const made = (await create('maya', { name: 'Decaf', key: 'DCF' })).body;
    const s = await StreamClient.open(h.base, `/v1/workspaces/${ids.workspace}/stream`);
    streams.push(s);
    s.send({ type: 'hello', token: tokens.tomas, after: [] });
    await s.until('caught_up');

    h.clock.now += 60_000;
    expect((await h.call('POST', `/v1/projects/${made.id}/status`, { ...as('tomas'), body: { status: 'paused' } })).status).toBe(204);
    const pushed = await s.next();
    expect(pushed).toMatchObject({ type: 'event', event: { kind: 'project.status_changed', payload: { status: 'paused', from: 'in_progress' } } });
    const listed = (await projectsOf('tomas')).find((p) => p.id === made.id);
    expect(listed.status).toBe('paused');
    expect(listed.status_changed_at).toBe(new Date(h.clock.now).toISOString());
    expect(listed.last_seq).toBe(pushed.event.seq);

    await h.call('POST', `/v1/projects/${made.id}/status`, { ...as('tomas'), body: { status: 'paused' } });
    expect((await eventsOf(made.id)).at(-1).seq).toBe(pushed.event.seq);

    // A change names what changed, and reaches the stream too.
    await h.call('PATCH', `/v1/projects/${made.id}`, { ...as('maya'), body: { name: 'Decaf Line', open_to_workspace: true, color: '#E5484D' } });
    expect(await s.next()).toMatchObject({
      type: 'event',
      event: { kind: 'project.changed', payload: { name: 'Decaf Line', color: '#E5484D', changed: ['name', 'color'] } },
    });
  });

  it.each([
    ['draft', 400],
    ['finished', 400],
  ])('refuses the status “%s”', async (status, code) => {
    expect((await h.call('POST', `/v1/projects/${ids.billing}/status`, { ...as('demo'), body: { status } })).status).toBe(code);
  });

  it.each([
    ['completed', 'Quiet Corner is completed, so no new session starts in it. Set it back to In progress first.'],
    ['archived', 'Quiet Corner is archived, so no session starts in it.'],
  ])('a project that is %s takes no new session', async (status, message) => {
    const made = (await create('demo', { name: 'Quiet Corner' })).body;
    const m = machine('demo');
    await h.call('POST', `/v1/projects/${made.id}/status`, { ...as('demo'), body: { status } });
    const start = { prompt: 'Tidy up', machine_id: m.id, agent: 'claude-code', folder: '', task_number: null, audience: 'owner', attachments: [] };
    const res = await h.call('POST', `/v1/projects/${made.id}/sessions`, { ...as('demo'), body: start });
    expect([res.status, res.body.error.message]).toEqual([400, message]);
  });

  it('leaves a draft alone: it becomes a project only from the composer', async () => {
    const draft = await h.call('POST', `/v1/workspaces/${ids.workspace}/drafts`, { ...as('demo'), body: { idea: 'A roast calendar', name: null } });
    const res = await h.call('POST', `/v1/projects/${draft.body.project.id}/status`, { ...as('demo'), body: { status: 'paused' } });
    expect([res.status, res.body.error.code]).toEqual([409, 'draft']);
  });
});

describe('summaries', () => {
  function session(owner: string, state: string, extra: Record<string, unknown> = {}): void {
    const id = `s_${Math.random().toString(36).slice(2)}`;
    const record = {
      id,
      project_id: made.id,
      title: state,
      state,
      owner: { id: ids.people[owner], display_name: owner },
      branch_state: 'open',
      added: 0,
      removed: 0,
      created_at: new Date().toISOString(),
      updated_at: new Date().toISOString(),
      ...extra,
    };
    const s: Session = { id, project_id: made.id, owner_id: ids.people[owner], audience: 'project', record };
    h.store.addSession(s);
  }
  const scripted = (kind: string, payload: Record<string, unknown>, actor = 'maya') =>
    h.call('POST', '/dev/events', { body: { project_id: made.id, kind, payload, actor_id: ids.people[actor] } });
  let made: any;

  it('are counted from the project’s tasks, sessions and log, and what waits is the reader’s own', async () => {
    made = (await create('maya', { name: 'Tasting Room', key: 'TR' })).body;
    const task = async (who: string, path: string, body: Record<string, unknown> = {}) => {
      const res = await h.call('POST', `/v1/projects/${made.id}/${path}`, { ...as(who), body });
      expect(res.status, res.text).toBeLessThan(300);
      return res.body;
    };
    const fresh = { description: null, assignee_id: null, due_on: null };
    await task('maya', 'tasks', { ...fresh, title: 'Menu' });
    await task('maya', 'tasks', { ...fresh, title: 'Bookings', needs: [1] });
    await task('maya', 'tasks', { ...fresh, title: 'Glassware' });
    await task('maya', 'tasks', { ...fresh, title: 'Music' });
    await task('tomas', 'tasks/3/claim');
    await task('tomas', 'tasks/3/block', { person_id: ids.people.maya, reason: 'Budget?' });
    await task('maya', 'tasks/4/claim');
    await task('maya', 'tasks/4/complete', { note: null });
    await scripted('decision.recorded', { text: 'Small pours only.' });
    await scripted('reference.shared', { reference_id: 'r1', title: 'Cupping form' });
    await scripted('reference.filed', { reference_id: 'r2', title: 'Floor plan' });
    await scripted('reference.removed', { reference_id: 'r2' });
    session('maya', 'running');
    session('tomas', 'starting');
    session('tomas', 'waiting_on_you');
    session('maya', 'waiting_on_you');
    session('maya', 'ended', { added: 12, removed: 3 });
    session('maya', 'ended', { added: 12, removed: 3, branch_state: 'merged' });
    session('maya', 'idle');
    session('tomas', 'failed', { added: 4 });
    // Another project's session counts nowhere here.
    h.store.addSession({ id: 's_elsewhere', project_id: ids.billing, owner_id: ids.people.maya, audience: 'project', record: { state: 'running', owner: { id: ids.people.maya } } });

    const summaryFor = async (who: string) =>
      ((await h.call('GET', `/v1/workspaces/${ids.workspace}/project-summaries`, as(who))).body as any[]).find((s) => s.project_id === made.id);
    const common = { tasks: 4, ready: 1, done: 1, decisions: 1, references: 1, sessions_running: 2, drafted: 0, still_open: 0 };
    const maya = await summaryFor('maya');
    expect(maya).toMatchObject({ ...common, waiting_on_you: 2, review: 1 });
    expect(await summaryFor('tomas')).toMatchObject({ ...common, waiting_on_you: 1, review: 0 });
    expect(maya.last).toMatchObject({ kind: 'reference.removed', seq: h.store.lastSeq(made.id) });
    expect(maya.people.map((p: any) => p.id)).toContain(ids.people.tomas);

    // The task it needed is done: the waiting one is ready now.
    // The unblocked one goes back to who held it.
    await task('maya', 'tasks/1/claim');
    await task('maya', 'tasks/1/complete', { note: 'Printed.' });
    await task('maya', 'tasks/3/unblock', { note: 'Up to 200.' });
    expect(await summaryFor('maya')).toMatchObject({ ready: 1, done: 2, waiting_on_you: 1 });
  });
});

describe('who may do what', () => {
  // Storefront is open and has Jonas, a guest; Billing is open and Maya's; the partner app is closed, with Priya added.
  it.each([
    ['demo', 'create', null, 201],
    ['tomas', 'create', null, 201],
    ['jonas', 'create', null, 403],
    ['demo', 'change', 'billing', 200],
    ['maya', 'change', 'billing', 200],
    ['tomas', 'change', 'billing', 403],
    ['jonas', 'change', 'billing', 404],
    ['jonas', 'change', 'storefront', 403],
    ['priya', 'change', 'partnerApp', 403],
    ['tomas', 'change', 'partnerApp', 404],
    ['tomas', 'status', 'storefront', 204],
    ['jonas', 'status', 'storefront', 403],
    ['tomas', 'status', 'partnerApp', 404],
    ['priya', 'status', 'partnerApp', 204],
  ] as const)('%s: %s %s answers %i', async (who, action, project, status) => {
    const id = project ? ids[project] : '';
    const was = project ? h.store.projects.get(id)!.status : null;
    const before = h.store.fingerprint();
    const res =
      action === 'create'
        ? await create(who, { name: 'Rights check' })
        : action === 'change'
          ? await h.call('PATCH', `/v1/projects/${id}`, { ...as(who), body: { goal: `Checked by ${who}.` } })
          : await h.call('POST', `/v1/projects/${id}/status`, { ...as(who), body: { status: 'completed' } });
    expect(res.status).toBe(status);
    if (status >= 400) expect(h.store.fingerprint()).toBe(before);
    if (action === 'status' && status === 204) {
      await h.call('POST', `/v1/projects/${id}/status`, { ...as('demo'), body: { status: was } });
    }
  });

  it('a guest sees only the projects they were added to, in lists and summaries', async () => {
    const keys = (await projectsOf('jonas')).map((p) => p.key);
    expect(keys).toEqual(['STO']);
    const summaries = (await h.call('GET', `/v1/workspaces/${ids.workspace}/project-summaries`, as('jonas'))).body as any[];
    expect(summaries.map((s) => s.project_id)).toEqual([ids.storefront]);
  });

  it('an archived project is read only until it is taken out of the archive', async () => {
    const made = (await create('demo', { name: 'Old Menu', key: 'OLD' })).body;
    await h.call('POST', `/v1/projects/${made.id}/status`, { ...as('demo'), body: { status: 'archived' } });
    const refused = await h.call('PATCH', `/v1/projects/${made.id}`, { ...as('demo'), body: { name: 'Older Menu' } });
    expect([refused.status, refused.body.error.code]).toEqual([409, 'archived']);
    await h.call('POST', `/v1/projects/${made.id}/status`, { ...as('demo'), body: { status: 'in_progress' } });
    expect((await h.call('PATCH', `/v1/projects/${made.id}`, { ...as('demo'), body: { name: 'Older Menu' } })).status).toBe(200);
  });

  it('a new workspace has its maker as admin, and a project there is theirs', async () => {
    const ws = await h.call('POST', '/v1/workspaces', { ...as('jonas'), body: { name: 'Jonas Roasts' } });
    expect(ws.body).toMatchObject({ name: 'Jonas Roasts', slug: 'jonas-roasts', role: 'admin', member_count: 1 });
    expect((await create('jonas', { name: 'First', key: 'ONE' }, ws.body.id)).status).toBe(201);
    expect((await create('demo', { name: 'Not mine' }, ws.body.id)).status).toBe(404);
  });
});
