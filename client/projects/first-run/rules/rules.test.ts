import { describe, expect, it } from 'vitest';
import { agentLead, agentLine } from './agent-step.ts';
import { commandLines, listeningLine, timeLeft } from './connect.ts';
import { anotherJoined, connectedMachine, ownMachines, pickedAgent, shownMachine, type RunMachine } from './pick.ts';
import { addButton, readAddMember, resultLine, serverShown, tellThem } from './people-step.ts';
import { folderChoices, nameForFolder } from './project-step.ts';
import { readyLead, readySummary } from './ready.ts';
import { sideRows, type SideContext } from './side-column.ts';
import { setupFacts } from './facts.ts';
import { allDone, doneCount, joinNames, outcome, stepDone, type SetupFacts, type StepId } from './steps.ts';

const facts = (extra: Partial<SetupFacts> = {}): SetupFacts => ({
  workspace: 'Northwind',
  workspaceId: 'w1',
  admin: true,
  machine: null,
  agent: null,
  others: [],
  invited: [],
  project: null,
  ...extra,
});
const laptop = { id: 'm1', name: 'Ana laptop', online: true };
const ben = { display_name: 'Ben Ode', email: 'ben@x.io' };
const cy = { display_name: 'Cy Lund', email: 'cy@x.io' };
const di = { display_name: 'Di Marr', email: 'di@x.io' };

const machine = (id: string, extra: Partial<RunMachine> = {}): RunMachine => ({
  id,
  name: `Box ${id}`,
  online: true,
  workspace_id: null,
  shares: [],
  agents: [],
  created_at: `2026-01-0${id.slice(1)}T00:00:00Z`,
  ...extra,
});

describe('done rules', () => {
  it.each<[string, Partial<SetupFacts>, StepId, boolean]>([
    ['no workspace', { workspaceId: null }, 'workspace', false],
    ['a workspace', {}, 'workspace', true],
    ['no machine', {}, 'machine', false],
    ['a machine, even offline', { machine: { ...laptop, online: false } }, 'machine', true],
    ['no agent picked', { machine: laptop }, 'agent', false],
    ['an agent picked', { agent: { id: 'claude', name: 'Claude Code' } }, 'agent', true],
    ['an admin alone', {}, 'people', false],
    ['a non-admin, nothing done', { admin: false }, 'people', true],
    ['an admin with another member', { others: [ben] }, 'people', true],
    ['an admin who invited someone', { invited: ['new@x.io'] }, 'people', true],
    ['no project', {}, 'project', false],
    ['a project', { project: { name: 'Shop', folder: null } }, 'project', true],
  ])('%s: %s done is %s', (_name, extra, step, done) => {
    expect(stepDone(step, facts(extra))).toBe(done);
  });

  it('counts the five steps and knows when all are true', () => {
    expect(doneCount(facts())).toBe(1);
    const full = facts({ machine: laptop, agent: { id: 'a', name: 'A' }, admin: false, project: { name: 'Shop', folder: null } });
    expect(doneCount(full)).toBe(5);
    expect(allDone(full)).toBe(true);
    expect(allDone(facts({ ...full, project: null }))).toBe(false);
  });
});

describe('outcomes in the step list', () => {
  it.each<[string, Partial<SetupFacts>, StepId, string | null]>([
    ['workspace', {}, 'workspace', 'Northwind'],
    ['machine online', { machine: laptop }, 'machine', 'Ana laptop, online'],
    ['machine offline', { machine: { ...laptop, online: false } }, 'machine', 'Ana laptop, offline'],
    ['machine missing', {}, 'machine', null],
    ['agent', { agent: { id: 'c', name: 'Codex' } }, 'agent', 'Codex'],
    ['one member', { others: [ben] }, 'people', 'Ben'],
    ['two, one invited', { others: [ben], invited: ['zoe@x.io'] }, 'people', 'Ben and zoe'],
    ['four', { others: [ben, cy, di], invited: ['zoe@x.io'] }, 'people', 'Ben, Cy and 2 more'],
    ['invited who joined is named once', { others: [ben], invited: ['BEN@x.io'] }, 'people', 'Ben'],
    ['non-admin alone', { admin: false }, 'people', 'Not for you to do'],
    ['project', { project: { name: 'Storefront', folder: '/home/a/shop' } }, 'project', 'Storefront'],
  ])('%s', (_name, extra, step, text) => {
    expect(outcome(step, facts(extra))).toBe(text);
  });

  it.each([
    [[], ''],
    [['a'], 'a'],
    [['a', 'b'], 'a and b'],
    [['a', 'b', 'c'], 'a, b and 1 more'],
  ])('joins %o as %s', (names, text) => expect(joinNames(names)).toBe(text));
});

describe('the side column', () => {
  const ctx = (extra: Partial<SideContext> = {}): SideContext => ({ current: 'machine', machineJustJoined: false, projectTyped: '', ...extra });
  const detail = (f: SetupFacts, c: SideContext, id: StepId) => sideRows(f, c).find((r) => r.id === id)!;

  it.each<[string, Partial<SetupFacts>, Partial<SideContext>, StepId, string, string]>([
    ['workspace, admin', {}, {}, 'workspace', 'Northwind', 'your workspace · you are an admin'],
    ['workspace, member', { admin: false }, {}, 'workspace', 'Northwind', 'your workspace'],
    ['no workspace', { workspaceId: null, workspace: null }, {}, 'workspace', 'Your workspace', 'name it now'],
    ['machine awaited', {}, {}, 'machine', 'Your machine', 'listening for it'],
    ['machine later', {}, { current: 'people' }, 'machine', 'Your machine', 'not yet'],
    ['machine just joined', { machine: laptop }, { machineJustJoined: true }, 'machine', 'Ana laptop', 'just connected'],
    ['machine known', { machine: laptop }, {}, 'machine', 'Ana laptop', 'connected'],
    ['machine offline', { machine: { ...laptop, online: false } }, {}, 'machine', 'Ana laptop', 'joined, offline now'],
    ['agent picked', { agent: { id: 'c', name: 'Codex' } }, {}, 'agent', 'Codex', 'Home’s agent on this device'],
    ['agent next', { machine: laptop }, {}, 'agent', 'Your agent', 'pick one next'],
    ['agent not yet', {}, {}, 'agent', 'Your agent', 'not yet'],
    ['invited, one in', { others: [ben], invited: ['zoe@x.io'] }, {}, 'people', 'Ben and zoe', 'invited · Ben is in'],
    ['invited, two in', { others: [ben, cy], invited: ['zoe@x.io'] }, {}, 'people', 'Ben, Cy and 1 more', 'invited · Ben and Cy are in'],
    ['invited, none in', { invited: ['zoe@x.io'] }, {}, 'people', 'zoe', 'invited · joins on sign-up'],
    ['members already', { others: [ben] }, {}, 'people', 'Ben', 'in the workspace'],
    ['admin alone', {}, {}, 'people', 'Your team', 'not yet'],
    ['member alone', { admin: false }, {}, 'people', 'Your team', 'added by an admin'],
    ['project from a folder', { project: { name: 'Shop', folder: '/home/ana/shop' } }, {}, 'project', 'Shop', 'from ~/shop'],
    ['project empty', { project: { name: 'Shop', folder: null } }, {}, 'project', 'Shop', 'made'],
    ['project typed', {}, { current: 'project', projectTyped: 'Storefront ' }, 'project', 'Storefront', 'being made'],
    ['project not yet', {}, {}, 'project', 'A project', 'not yet'],
  ])('%s', (_name, extra, c, id, title, text) => {
    const r = detail(facts(extra), ctx(c), id);
    expect([r.title, r.detail]).toEqual([title, text]);
  });

  it('marks the current step "now" and the true ones done', () => {
    const rows = sideRows(facts({ machine: laptop }), ctx({ current: 'agent' }));
    expect(rows.map((r) => [r.id, r.done, r.now])).toEqual([
      ['workspace', true, false],
      ['machine', true, false],
      ['agent', false, true],
      ['people', false, false],
      ['project', false, false],
    ]);
  });
});

describe('the connect step', () => {
  const NOW = Date.parse('2026-12-18T10:00:00Z');
  const at = (ms: number) => new Date(NOW + ms).toISOString();
  it.each([
    [15 * 60_000, '15 min left'],
    [14 * 60_000 + 1_000, '15 min left'],
    [60_000, '1 min left'],
    [59_500, '60 s left'],
    [45_000, '45 s left'],
    [1, '1 s left'],
    [0, 'it has expired'],
    [-5_000, 'it has expired'],
  ])('%i ms before expiry reads %s', (ms, text) => {
    expect(timeLeft(at(ms), NOW)).toBe(text);
  });

  it('says how long the command works once, and nothing of time without a token', () => {
    expect(listeningLine(at(90_000), NOW)).toBe('It moves on by itself once the machine joins · the command works once, 2 min left');
    expect(listeningLine(at(-1), NOW)).toBe('It moves on by itself once the machine joins · the command works once, it has expired');
    expect(listeningLine(null, NOW)).toBe('It moves on by itself once the machine joins');
  });

  it('gives one installer line with the token, else the build line and the join command', () => {
    const token = { token: 'tok123', command: 'dovrel machine join tok123' };
    expect(commandLines('curl -fsSL https://x.io/install.sh | sh', 'npm ci', token)).toEqual(['curl -fsSL https://x.io/install.sh | sh -s -- tok123']);
    expect(commandLines(null, 'cd /src && npm ci', token)).toEqual(['cd /src && npm ci', 'dovrel machine join tok123']);
  });
});

describe('machines and agents of the run', () => {
  it('keeps the reader’s personal machines only', () => {
    const list = [machine('m1'), machine('m2', { workspace_id: 'w1' }), machine('m3', { owner: { id: 'other', display_name: 'O' } }), machine('m4', { owner: { id: 'me', display_name: 'Me' } })];
    expect(ownMachines(list, 'me').map((m) => m.id)).toEqual(['m1', 'm4']);
  });

  it.each([
    ['the remembered pick’s machine', [machine('m1', { online: false }), machine('m2')], { machineId: 'm1', agentId: 'a' }, 'm1'],
    ['else the first online', [machine('m1', { online: false }), machine('m2')], null, 'm2'],
    ['else the first', [machine('m1', { online: false }), machine('m2', { online: false })], { machineId: 'gone', agentId: 'a' }, 'm1'],
    ['none', [], null, null],
  ])('shows %s', (_name, list, pick, id) => {
    expect(shownMachine(list, pick)?.id ?? null).toBe(id);
  });

  it('takes the remembered agent only while that machine has it', () => {
    const m = machine('m1', { agents: [{ id: 'claude', name: 'Claude Code', version: '1.0', added: false }] });
    expect(pickedAgent(m, { machineId: 'm1', agentId: 'claude' })?.name).toBe('Claude Code');
    expect(pickedAgent(m, { machineId: 'm1', agentId: 'codex' })).toBeNull();
    expect(pickedAgent(m, { machineId: 'm2', agentId: 'claude' })).toBeNull();
    expect(pickedAgent(m, null)).toBeNull();
  });

  it('after "Connect another" waits for one more machine and then shows it', () => {
    const before = new Set(['m1']);
    expect(anotherJoined([machine('m1')], before)).toBe(false);
    expect(anotherJoined([machine('m1'), machine('m2')], before)).toBe(true);
    expect(anotherJoined([], null)).toBe(false);
    expect(anotherJoined([machine('m1')], null)).toBe(true);
    expect(connectedMachine([machine('m2'), machine('m1')], before)?.id).toBe('m2');
    expect(connectedMachine([machine('m1'), machine('m3')], null)?.id).toBe('m3');
  });

  it.each([
    ['no machine', [], null, 'Agents are found on a machine you connect. Connect one first.'],
    ['no agents', [machine('m1')], machine('m1'), 'No agent was found on Box m1 yet. Add one by the command that starts it.'],
    ['one machine', [machine('m1', { agents: [{ id: 'a', name: 'A', version: null, added: false }] })], machine('m1'), 'These are on Box m1. Each runs on its own sign-in, exactly as you set it up. You can switch for any session.'],
    ['two machines', [machine('m1', { agents: [{ id: 'a', name: 'A', version: null, added: false }] }), machine('m2')], machine('m1'), 'These are on your machines. Each runs on its own sign-in, exactly as you set it up. You can switch for any session.'],
  ])('agent lead with %s', (_n, mine, shown, text) => {
    expect(agentLead(mine, shown)).toBe(text);
  });

  it.each([
    [{ id: 'a', name: 'A', version: '2.1', added: false }, machine('m1'), false, '2.1 · found by the runner'],
    [{ id: 'x-b', name: 'B', version: null, added: true }, machine('m1', { online: false }), true, 'added by its command · on Box m1 · offline'],
  ])('agent line %#', (agent, m, several, text) => {
    expect(agentLine(agent, m, several)).toBe(text);
  });
});

describe('the people step', () => {
  it.each([
    [0, false, 'Add people'],
    [1, false, 'Add 1 person'],
    [3, false, 'Add 3 people'],
    [3, true, 'Adding'],
  ])('%i valid, busy %s: %s', (n, busy, text) => expect(addButton(n, busy)).toBe(text));

  it('reads what addMember answered', () => {
    const joined = readAddMember('ben@x.io', { member: { user: { display_name: 'Ben Ode' } }, emailed: false });
    const mailed = readAddMember('zoe@x.io', { member: null, emailed: true });
    const kept = readAddMember('zed@x.io', { member: null, emailed: false });
    expect([joined, mailed, kept].map(resultLine)).toEqual(['joined now', 'No account yet · emailed a link', 'No account yet']);
  });

  it('names the server without its scheme, and who to tell', () => {
    expect(serverShown('', 'http://127.0.0.1:5173')).toBe('127.0.0.1:5173');
    expect(serverShown('https://team.example.org/', 'http://x')).toBe('team.example.org');
    expect(tellThem('team.example.org', ['zoe@x.io'], 'Northwind')).toBe('Tell them to sign up at team.example.org with zoe@x.io. They land in Northwind, with no workspace of their own.');
    expect(tellThem('h', ['a@x.io', 'b@x.io'], 'N')).toBe('Tell them to sign up at h with the addresses above. They land in N, with no workspace of their own.');
  });
});

describe('the project step', () => {
  it('offers each shared folder, marks the used ones and recommends an unused first of several', () => {
    const a = machine('m1', { shares: ['/home/ana/web-shop', '/home/ana/api'] });
    expect(folderChoices([a], []).map((c) => [c.label, c.note, c.recommended])).toEqual([
      ['~/web-shop', 'git repository', true],
      ['~/api', 'git repository', false],
    ]);
    const used = [{ name: 'Shop', repository: { machine_id: 'm1', folder: '/home/ana/web-shop' } }];
    expect(folderChoices([a], used).map((c) => [c.note, c.recommended])).toEqual([
      ['already Shop', false],
      ['git repository', false],
    ]);
    const b = machine('m2', { shares: ['/srv/x'] });
    expect(folderChoices([a, b], []).map((c) => c.note)).toEqual(['on Box m1 · git repository', 'on Box m1 · git repository', 'on Box m2 · git repository']);
    expect(folderChoices([machine('m3', { shares: ['/srv/one'] })], [])[0].recommended).toBe(false);
  });

  it.each([
    ['/home/ana/web-shop', 'Web Shop'],
    ['/srv/my_app.v2/', 'My App V2'],
    ['/code/storefront', 'Storefront'],
  ])('%s suggests %s', (folder, name) => expect(nameForFolder(folder)).toBe(name));
});

describe('Ready', () => {
  it('sums up what was set up', () => {
    const f = facts({
      machine: laptop,
      agent: { id: 'c', name: 'Claude Code' },
      others: [ben],
      invited: ['zoe@x.io', 'zed@x.io'],
      project: { name: 'Storefront', folder: '/home/ana/shop' },
    });
    expect(readyLead(f)).toBe('Here is what you set up. Claude Code is waiting in Storefront.');
    expect(readySummary(f).map((r) => [r.label, r.value, r.detail])).toEqual([
      ['Workspace', 'Northwind', 'you are its admin'],
      ['Machine', 'Ana laptop', 'online'],
      ['Agent', 'Claude Code', 'your default'],
      ['People', 'Ben is in', 'zoe and zed join on sign-up'],
      ['Project', 'Storefront', '~/shop'],
    ]);
    const bare = facts({ project: { name: 'Shop', folder: null } });
    expect(readyLead(bare)).toBe('Here is what you set up.');
    expect(readySummary(bare).map((r) => [r.value, r.detail])).toEqual([
      ['Northwind', 'you are its admin'],
      ['Not yet', 'Settings, Machines'],
      ['Not yet', 'picked in a session'],
      ['Not yet', ''],
      ['Shop', 'no folder'],
    ]);
    expect(readySummary(facts({ invited: ['zoe@x.io'] }))[3]).toEqual({ label: 'People', value: 'Invited', detail: 'zoe joins on sign-up' });
  });
});

describe('the facts', () => {
  it('come from the reader’s own machine, the remembered pick, the other members and the first non-draft project', () => {
    const m1 = machine('m1', { agents: [{ id: 'claude', name: 'Claude Code', version: null, added: false }] });
    const team = machine('m9', { workspace_id: 'w1' });
    const f = setupFacts({
      userId: 'u1',
      workspace: { id: 'w1', name: 'Northwind', role: 'admin' },
      machines: [team, m1],
      members: [{ user: { id: 'u1', display_name: 'Ana', email: 'ana@x.io' } }, { user: { id: 'u2', ...ben } }],
      invited: ['zoe@x.io'],
      projects: [{ name: 'Idea', status: 'draft', repository: null }, { name: 'Shop', status: 'in_progress', repository: { folder: '/srv/shop' } }],
      made: null,
      pick: { machineId: 'm1', agentId: 'claude' },
    });
    expect(f).toEqual({
      workspace: 'Northwind',
      workspaceId: 'w1',
      admin: true,
      machine: { id: 'm1', name: 'Box m1', online: true },
      agent: { id: 'claude', name: 'Claude Code' },
      others: [ben],
      invited: ['zoe@x.io'],
      project: { name: 'Shop', folder: '/srv/shop' },
    });
    const none = setupFacts({ userId: 'u1', workspace: null, machines: [team], members: [], invited: [], projects: [], made: { name: 'New', repository: null }, pick: null });
    expect([none.workspaceId, none.admin, none.machine, none.agent, none.project]).toEqual([null, false, null, null, { name: 'New', folder: null }]);
  });
});
