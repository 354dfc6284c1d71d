import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, StreamClient, startHarness, type Harness } from './helpers.ts';
import { presenceDomain } from '../src/store/project-people.ts';
import { addProjectMember, createProject } from '../src/store/projects.ts';

async function waitFor(ok: () => boolean): Promise<void> {
  for (let i = 0; i < 100 && !ok(); i++) await new Promise((done) => setTimeout(done, 20));
  expect(ok()).toBe(true);
}

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let lab: string;

// Lab is open only to the people added: Priya (a workspace member) made it and is its only admin,
// Jonas (a workspace guest) is added as a member, Tomas (a workspace member) is outside it.
beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  const project = createProject(h.store, ids.people.priya, ids.workspace, {
    name: 'Lab',
    key: 'LAB',
    color: '#3e63dd',
    goal: null,
    repository: null,
    open_to_workspace: false,
  });
  addProjectMember(h.store, project.id, ids.people.jonas, 'member', ids.people.priya);
  lab = project.id;
});
afterEach(() => h.close());

const emailOf = { admin: DEMO_EMAIL, 'project admin': 'priya@dovrel.test', guest: 'jonas@dovrel.test', outsider: 'tomas@dovrel.test' };
type Who = keyof typeof emailOf;

const actions = {
  'read its people': (t: string) => h.call('GET', `/v1/projects/${lab}/people`, { token: t }),
  'add a workspace member': (t: string) =>
    h.call('POST', `/v1/projects/${lab}/people`, { token: t, body: { email: 'tomas@dovrel.test', role: null } }),
  'make someone admin': (t: string) =>
    h.call('POST', `/v1/projects/${lab}/people`, { token: t, body: { email: 'jonas@dovrel.test', role: 'admin' } }),
  // The guest is Jonas, so he tries Priya instead.
  'take someone off': (t: string, who: Who) =>
    h.call('DELETE', `/v1/projects/${lab}/people/${who === 'guest' ? ids.people.priya : ids.people.jonas}`, { token: t }),
  'leave': (t: string, who: Who) => h.call('DELETE', `/v1/projects/${lab}/people/${ids.people[emailOf[who].split('@')[0]]}`, { token: t }),
  'invite by email': (t: string) =>
    h.call('POST', `/v1/workspaces/${ids.workspace}/members`, {
      token: t,
      body: { email: 'new.person@example.com', role: 'member', project_id: lab },
    }),
  'read the invites': (t: string) => h.call('GET', `/v1/workspaces/${ids.workspace}/invites`, { token: t }),
};
type Action = keyof typeof actions;

describe('who may do what with a project’s people', () => {
  it.each<[Who, Action, number]>([
    ['admin', 'read its people', 200],
    ['admin', 'add a workspace member', 204],
    ['admin', 'make someone admin', 204],
    ['admin', 'take someone off', 204],
    ['admin', 'leave', 404],
    ['admin', 'invite by email', 200],
    ['admin', 'read the invites', 200],
    ['project admin', 'read its people', 200],
    ['project admin', 'add a workspace member', 204],
    ['project admin', 'make someone admin', 204],
    ['project admin', 'take someone off', 204],
    ['project admin', 'leave', 409],
    ['project admin', 'invite by email', 403],
    ['project admin', 'read the invites', 403],
    ['guest', 'read its people', 200],
    ['guest', 'add a workspace member', 403],
    ['guest', 'make someone admin', 403],
    ['guest', 'take someone off', 403],
    ['guest', 'leave', 204],
    ['guest', 'invite by email', 403],
    ['guest', 'read the invites', 403],
    ['outsider', 'read its people', 404],
    ['outsider', 'add a workspace member', 404],
    ['outsider', 'make someone admin', 404],
    ['outsider', 'take someone off', 404],
    ['outsider', 'leave', 404],
    ['outsider', 'invite by email', 403],
    ['outsider', 'read the invites', 403],
  ])('%s: %s answers %i', async (who, action, status) => {
    const token = await h.signIn(emailOf[who]);
    const res = await actions[action](token, who);
    expect(res.status, res.text).toBe(status);
    if (status >= 400) expect(res.body.error.message).toBeTruthy();
  });
});

/** A task made and moved through the real task calls. */
async function makeTask(token: string, title: string, actions: string[]): Promise<number> {
  const made = await h.call('POST', `/v1/projects/${lab}/tasks`, { token, body: { title, description: null, assignee_id: null, due_on: null } });
  expect(made.status, made.text).toBe(201);
  for (const action of actions) {
    const res = await h.call('POST', `/v1/projects/${lab}/tasks/${made.body.number}/${action}`, { token, body: {} });
    expect(res.status, res.text).toBe(204);
  }
  return made.body.number;
}

describe('a project’s people', () => {
  it('reads each person whole, with what they hold and when they were last here', async () => {
    const jonas = await h.signIn('jonas@dovrel.test');
    const priyaToken = await h.signIn('priya@dovrel.test');
    await makeTask(jonas, 'Grind sizes', ['claim']);
    await makeTask(priyaToken, 'Water', ['claim', 'complete']);
    const stream = await StreamClient.open(h.base, `/v1/workspaces/${ids.workspace}/conversations/stream`);
    stream.send({ type: 'hello', token: jonas, after: 0 });
    await stream.until('here');
    await stream.close();
    await waitFor(() => h.store.state(presenceDomain).lastHere.has(ids.people.jonas));

    const res = await h.call('GET', `/v1/projects/${lab}/people`, { token: await h.signIn('priya@dovrel.test') });
    expect(res.body.may_manage).toBe(true);
    expect(res.body.open_to_workspace).toBe(false);
    expect(res.body.last_seq).toBe(h.store.lastSeq(lab));
    const byName = Object.fromEntries(res.body.people.map((p: { user: { display_name: string } }) => [p.user.display_name, p]));
    // Workspace admins open every project, so Robin and Maya are listed without a project role.
    expect(Object.keys(byName).sort()).toEqual(['Jonas Weber', 'Maya Lindqvist', 'Priya Raman', 'Robin Hale']);
    expect(byName['Jonas Weber']).toMatchObject({
      user: { id: ids.people.jonas, email: 'jonas@dovrel.test' },
      project_role: 'member',
      workspace_role: 'guest',
      added_by: { id: ids.people.priya },
      holds: [{ key: 'LAB-1', title: 'Grind sizes' }],
      sessions: 0,
      shared_sessions: 0,
      running_sessions: 0,
      machines: [],
    });
    expect(byName['Jonas Weber'].away_since).toEqual(expect.any(String));
    expect(byName['Priya Raman']).toMatchObject({ project_role: 'admin', holds: [], away_since: null });
    expect(byName['Robin Hale']).toMatchObject({ project_role: null, workspace_role: 'admin', added_at: null });

    // The workspace's member list says the same, for people seen outside the project.
    const members = await h.call('GET', `/v1/workspaces/${ids.workspace}/members`, { token: await h.signIn('priya@dovrel.test') });
    const member = (id: string) => members.body.find((m: { user: { id: string } }) => m.user.id === id);
    expect(member(ids.people.jonas).away_since).toBe(byName['Jonas Weber'].away_since);
    expect(member(ids.people.priya).away_since).toBeNull();
  });

  it('gives the tasks of someone taken off back to Ready and says who went', async () => {
    await makeTask(await h.signIn('jonas@dovrel.test'), 'Grind sizes', ['claim']);
    const priya = await h.signIn('priya@dovrel.test');
    expect((await h.call('DELETE', `/v1/projects/${lab}/people/${ids.people.jonas}`, { token: priya })).status).toBe(204);
    const kinds = h.store.events.get(lab)!.slice(-2);
    expect(kinds.map((e) => [e.kind, (e.payload.task as { number?: number } | undefined)?.number ?? (e.payload.person as { id: string }).id])).toEqual([
      ['task.released', 1],
      ['project.person_removed', ids.people.jonas],
    ]);
    const jonas = await h.signIn('jonas@dovrel.test');
    expect((await h.call('GET', `/v1/projects/${lab}/people`, { token: jonas })).status).toBe(404);
  });

  it('keeps one admin of its own, and leaves workspace admins on', async () => {
    const priya = await h.signIn('priya@dovrel.test');
    const demote = await h.call('POST', `/v1/projects/${lab}/people`, {
      token: priya,
      body: { email: 'priya@dovrel.test', role: 'member' },
    });
    expect([demote.status, demote.body.error.message]).toEqual([409, 'Priya Raman is its only admin. Make someone else an admin first.']);
    const robin = await h.signIn(DEMO_EMAIL);
    const addRobin = await h.call('POST', `/v1/projects/${lab}/people`, { token: priya, body: { email: DEMO_EMAIL, role: 'admin' } });
    expect(addRobin.status).toBe(204);
    const offRobin = await h.call('DELETE', `/v1/projects/${lab}/people/${ids.people.demo}`, { token: priya });
    expect([offRobin.status, offRobin.body.error.message]).toEqual([409, 'Admins of Northwind Labs open every project.']);
    // With a second admin, Priya may step down.
    const jonasAdmin = await h.call('POST', `/v1/projects/${lab}/people`, { token: robin, body: { email: 'jonas@dovrel.test', role: 'admin' } });
    expect(jonasAdmin.status).toBe(204);
    const again = await h.call('POST', `/v1/projects/${lab}/people`, { token: priya, body: { email: 'priya@dovrel.test', role: 'member' } });
    expect(again.status).toBe(204);
    const added = h.store.events.get(lab)!.filter((e) => e.kind === 'project.person_added').map((e) => e.payload.role);
    expect(added).toEqual(['admin', 'admin', 'member']);
  });
});
