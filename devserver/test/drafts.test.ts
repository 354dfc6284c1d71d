import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';

vi.setConfig({ testTimeout: 20_000, hookTimeout: 20_000 });

let h: Harness;
let ws: string;
let robin: string;

beforeEach(async () => {
  h = await startHarness();
  ws = h.ids().workspace;
  robin = await h.signIn(DEMO_EMAIL);
});
afterEach(async () => {
  await h.close();
});

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body }),
  put: (p: string, body?: unknown) => h.call('PUT', `/v1${p}`, { token, body }),
  del: (p: string) => h.call('DELETE', `/v1${p}`, { token }),
});

const you = (text: string) => ({ text, source: { kind: 'you', name: 'you' } });
const FULL = {
  goal: you('A tide log sailors trust'),
  audience: you('Weekend sailors'),
  smallest: you('One shared list of tides'),
  not_doing: [you('Accounts')],
  decisions: [you('Web first'), you('Times in local time')],
  open: [you('Offline use?')],
  tasks: [
    { title: 'Set up the page', needs: [] },
    { title: 'Make the list', needs: [1] },
    { title: 'Share it', needs: [1, 2] },
  ],
};

async function startDraft(token = robin, idea = 'A tide log for weekend sailors, so they can plan trips') {
  const answer = await as(token).post(`/workspaces/${ws}/drafts`, { idea, name: null });
  expect(answer.status).toBe(201);
  return answer.body.project as { id: string; key: string; name: string; status: string };
}

describe('drafts', () => {
  it('start as a draft named from the idea, with seven empty parts, and only the owner sees them', async () => {
    const project = await startDraft();
    expect(project).toMatchObject({ name: 'Tide log', key: 'TL', status: 'draft' });
    const read = await as(robin).get(`/projects/${project.id}/draft`);
    expect(read.status).toBe(200);
    expect(read.body.draft).toEqual({
      idea: 'A tide log for weekend sailors, so they can plan trips',
      goal: null,
      audience: null,
      smallest: null,
      not_doing: [],
      decisions: [],
      open: [],
      tasks: [],
    });
    // A workspace admin and a member alike: the draft is not there for them.
    for (const email of ['maya@dovrel.test', 'tomas@dovrel.test']) {
      const other = as(await h.signIn(email));
      expect((await other.get(`/workspaces/${ws}/projects`)).body.map((p: { id: string }) => p.id)).not.toContain(project.id);
      expect((await other.get(`/projects/${project.id}/draft`)).status).toBe(404);
      expect((await other.put(`/projects/${project.id}/draft`, { name: 'Mine', draft: FULL })).status).toBe(404);
      expect((await other.post(`/projects/${project.id}/draft/create`, { repository: null, open_to_workspace: true })).status).toBe(404);
      expect((await other.del(`/projects/${project.id}/draft`)).status).toBe(404);
    }
    expect((await as(robin).get(`/workspaces/${ws}/projects`)).body.map((p: { id: string }) => p.id)).toContain(project.id);
  });

  it.each([
    ['a guest', 'jonas@dovrel.test', { idea: 'Anything', name: null }, 403],
    ['a blank idea', DEMO_EMAIL, { idea: '   ', name: null }, 400],
    ['an idea too long', DEMO_EMAIL, { idea: 'x'.repeat(4001), name: null }, 400],
  ])('refuse to start for %s', async (_what, email, body, status) => {
    const token = await h.signIn(email);
    expect((await as(token).post(`/workspaces/${ws}/drafts`, body)).status).toBe(status);
  });

  it.each([
    ['a task waiting for a task the draft does not have', { ...FULL, tasks: [{ title: 'One', needs: [2] }] }],
    ['a task waiting for itself', { ...FULL, tasks: [{ title: 'One', needs: [1] }] }],
    ['a line without text', { ...FULL, goal: { text: ' ', source: { kind: 'you', name: '' } } }],
    ['a list that is not a list', { ...FULL, decisions: 'Web first' }],
  ])('refuse a save with %s, keeping what the draft had', async (_what, draft) => {
    const project = await startDraft();
    expect((await as(robin).put(`/projects/${project.id}/draft`, { name: 'Tides', draft })).status).toBe(400);
    const read = await as(robin).get(`/projects/${project.id}/draft`);
    expect(read.body.project.name).toBe('Tide log');
    expect(read.body.draft.tasks).toEqual([]);
  });

  it('are created with their tasks, needs and decisions, and tell the project it was composed', async () => {
    const project = await startDraft();
    expect((await as(robin).put(`/projects/${project.id}/draft`, { name: 'Tides', draft: FULL })).status).toBe(204);
    const created = await as(robin).post(`/projects/${project.id}/draft/create`, { repository: null, open_to_workspace: true });
    expect(created.status).toBe(200);
    expect(created.body).toMatchObject({ id: project.id, name: 'Tides', status: 'in_progress', goal: 'A tide log sailors trust', open_to_workspace: true });

    const events = (await as(robin).get(`/projects/${project.id}/events?after=0&limit=100`)).body.events as { kind: string; payload: Record<string, any> }[];
    expect(events.filter((e) => e.kind === 'task.created').map((e) => [e.payload.task.number, e.payload.task.title, e.payload.task.needs])).toEqual([
      [1, 'Set up the page', []],
      [2, 'Make the list', [1]],
      [3, 'Share it', [1, 2]],
    ]);
    expect(events.filter((e) => e.kind === 'decision.recorded').map((e) => e.payload.text)).toEqual(['Web first', 'Times in local time']);
    expect(events.at(-1)).toMatchObject({ kind: 'project.composed', payload: { tasks: 3, decisions: 2 } });

    // Now the team's: others open it, its summary counts the tasks, and the draft is gone.
    const maya = as(await h.signIn('maya@dovrel.test'));
    expect((await maya.get(`/workspaces/${ws}/projects`)).body.map((p: { id: string }) => p.id)).toContain(project.id);
    const summary = (await as(robin).get(`/workspaces/${ws}/project-summaries`)).body.find((s: { project_id: string }) => s.project_id === project.id);
    expect(summary).toMatchObject({ tasks: 3, ready: 1, decisions: 2 });
    expect((await as(robin).get(`/projects/${project.id}/draft`)).status).toBe(404);
    expect((await as(robin).post(`/projects/${project.id}/draft/create`, { repository: null, open_to_workspace: true })).status).toBe(404);
  });

  it('refuse a repository on a machine that is not the owner’s, and leave the draft as it was', async () => {
    const project = await startDraft();
    const answer = await as(robin).post(`/projects/${project.id}/draft/create`, { repository: { machine_id: 'm-nope', folder: '/x' }, open_to_workspace: true });
    expect(answer.status).toBe(404);
    expect((await as(robin).get(`/projects/${project.id}/draft`)).body.project.status).toBe('draft');
  });

  it('are deleted for good', async () => {
    const project = await startDraft();
    expect((await as(robin).del(`/projects/${project.id}/draft`)).status).toBe(204);
    expect((await as(robin).get(`/projects/${project.id}/draft`)).status).toBe(404);
    expect((await as(robin).get(`/workspaces/${ws}/projects`)).body.map((p: { id: string }) => p.id)).not.toContain(project.id);
  });
});

describe('a draft’s talk on a runner', () => {
  let box: TestRunner;
  beforeEach(async () => {
    box = await joinRunner(h, DEMO_EMAIL);
  });
  afterEach(() => box.remove());

  const updates = (sessionId: string) => (h.store.sessionEvents.get(sessionId) ?? []).map((e) => e.update as Record<string, unknown>);
  const state = (sessionId: string) => (h.store.sessions.get(sessionId)!.record as { state: string }).state;
  const idle = (sessionId: string, turns: number) =>
    until(`turn ${turns} to end`, () => state(sessionId) === 'idle' && updates(sessionId).filter((u) => u.type === 'prompt').length === turns);
  const startTalk = (projectId: string, prompt: string) => {
    const machine = h.store.machines.machines.get(box.machineId)!;
    return as(robin).post(`/projects/${projectId}/sessions`, {
      prompt,
      machine_id: machine.id,
      agent: machine.agents[0].id,
      folder: '',
      environment: 'dev',
      task_number: null,
      audience: 'owner',
      attachments: [],
    });
  };

  it('fills the seven parts as the person answers, and the draft shows each part as it is written', async () => {
    const project = await startDraft();
    const started = await startTalk(project.id, 'A tide log for weekend sailors, so they can plan trips');
    expect(started.status).toBe(201);
    const id = started.body.id as string;
    const draft = async () => (await as(robin).get(`/projects/${project.id}/draft`)).body;

    await idle(id, 1);
    expect(updates(id).map((u) => u.type)).toEqual(expect.arrayContaining(['tool_call', 'agent_text', 'draft_part', 'composer_question']));
    expect((await draft()).draft.goal).toEqual({ text: 'A tide log for weekend sailors, so they can plan trips', source: { kind: 'you', name: 'your idea' } });

    await as(robin).post(`/sessions/${id}/prompt`, { text: 'Weekend sailors on small boats', attachments: [] });
    await idle(id, 2);
    expect((await draft()).draft.audience).toEqual({ text: 'Weekend sailors on small boats', source: { kind: 'you', name: 'you' } });
    expect(updates(id).some((u) => u.type === 'lookup_plan')).toBe(true);

    await as(robin).post(`/sessions/${id}/prompt`, { text: 'Look now.', attachments: [] });
    const ask = await until('the ask to fetch pages', () => updates(id).find((u) => u.type === 'permission_request'));
    expect(state(id)).toBe('waiting_on_you');
    expect((await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' })).status).toBeLessThan(300);
    await idle(id, 3);
    const findings = updates(id).find((u) => u.type === 'findings') as { items: { against: boolean }[] };
    expect(findings.items.some((i) => i.against)).toBe(true);

    await as(robin).post(`/sessions/${id}/prompt`, { text: 'Keep this finding: Most tools start small.', attachments: [] });
    await idle(id, 4);
    expect((await draft()).draft.open.map((l: { text: string }) => l.text)).toContain('Most tools start small.');

    await as(robin).post(`/sessions/${id}/prompt`, { text: 'One list you can add to and share', attachments: [] });
    await idle(id, 5);
    const done = await draft();
    const filled = ['goal', 'audience', 'smallest'].filter((p) => done.draft[p]).length + ['not_doing', 'decisions', 'open', 'tasks'].filter((p) => done.draft[p].length).length;
    expect(filled).toBe(7);
    expect(done.draft.tasks[1]).toEqual({ title: 'Make the list: add, change and remove entries', needs: [1] });
    expect(updates(id).find((u) => u.type === 'advice')).toMatchObject({ verdict: 'make it a project' });

    // Deleting the draft ends its talk.
    expect((await as(robin).del(`/projects/${project.id}/draft`)).status).toBe(204);
    expect(state(id)).toBe('ended');
  });

  it('drops composer updates from a session of a project that is not a draft', async () => {
    const ids = h.ids();
    const started = await startTalk(ids.storefront, 'Say hello');
    const id = started.body.id as string;
    await idle(id, 1);
    // The plain talk played its ordinary words-only turn, not a drafting one.
    expect(updates(id).some((u) => u.type === 'composer_question')).toBe(false);
    // As if its runner were in the middle of a turn: a plain update lands, the composer's do not.
    (h.store.sessions.get(id)!.record as { state: string }).state = 'running';
    const { turnUpdate } = await import('../src/runner/machine-side.ts');
    const machine = h.store.machines.machines.get(box.machineId)!;
    turnUpdate(h.store, machine, id, { type: 'draft_part', part: 'goal', value: { text: 'Sneaky', source: { kind: 'agent', name: '' } } });
    turnUpdate(h.store, machine, id, { type: 'composer_question', id: 'q', question: 'Who?', options: [] });
    turnUpdate(h.store, machine, id, { type: 'agent_text', text: 'Still here.' });
    expect(updates(id).at(-1)).toEqual({ type: 'agent_text', text: 'Still here.' });
    expect(updates(id).some((u) => u.type === 'draft_part' || u.type === 'composer_question')).toBe(false);
  });
});
