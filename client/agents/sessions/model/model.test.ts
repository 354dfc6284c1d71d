import { beforeEach, describe, expect, it } from 'vitest';
import { aSession } from './fixtures.ts';
import { AGENT_NAMES_KEY } from '../../../core/prefs/keys.ts';
import type { Person } from '../../../core/api/types.ts';
import { agentListName, agentMark, agentName, agentTint, noteAgentName, noteListAgentNames, rememberMachineAgents, resetAgentNameCache } from './agents.ts';
import { audienceChange, audienceList, audienceLong, toggleTicked, audienceFoot, audiencePickerEmpty, audienceCandidates } from './audience.ts';
import { sessionActivity } from './activity.ts';
import { chooseOrder, emptyFilter, isDefaultDisplay, listColumns, parseSessionDisplay, sessionList, viewCounts, type ListInput } from './list.ts';
import { changedText, checklistProgress, homeAge, homeRows, homeStepsText, openRow, placeholderRow, privatePanel } from './rows.ts';
import { filterBucket, isActive, isLive, isWorking, rowText, stateGroups, stateLabel, stateListTone, stateSentence, stateTone, taskLiveState } from './states.ts';
import type { PrivateListItem, SessionListItem, SessionRecord } from './types.ts';
import { defaultSessionDisplay } from '../../../core/prefs/local-choices.ts';

const me: Person = { id: 'u1', display_name: 'Mia Long' };
const ana: Person = { id: 'u2', display_name: 'Ana Berg' };
const bo: Person = { id: 'u3', display_name: 'Bo Chen' };
const cy: Person = { id: 'u4', display_name: 'Cy Dale' };
const NOW = Date.parse('2026-01-05T12:00:00Z');
const ago = (minutes: number) => new Date(NOW - minutes * 60000).toISOString();

const session = (fields: Partial<SessionRecord> = {}): SessionRecord => aSession({ owner: me, created_at: ago(30), updated_at: ago(5), ...fields });
const open = (fields: Partial<SessionRecord> = {}): SessionListItem => ({ visibility: 'open', session: session(fields) });
const placeholder = (fields: Partial<PrivateListItem> = {}): PrivateListItem => ({
  visibility: 'private',
  id: 'p9',
  owner: ana,
  agent: 'codex',
  agent_name: null,
  state: 'running',
  task: { number: 3, key: 'APP-3', title: 'Task' },
  machine: null,
  files_changed: 2,
  created_at: ago(90),
  updated_at: ago(1),
  ...fields,
});

describe('states', () => {
  it.each([
    ['starting', 'Starting', 'run', 'run', 'is starting', true, true, true],
    ['running', 'Running', 'run', 'run', 'is running', true, true, true],
    ['waiting_on_you', 'Waiting on you', 'acc', 'acc', 'is waiting on its owner', true, false, true],
    ['idle', 'Idle', 'plain', 'info', 'is idle', true, false, false],
    ['machine_offline', 'Machine offline', 'warn', 'warn', 'is paused: its machine is offline', true, false, false],
    ['failed', 'Failed', 'fail', 'fail', 'stopped with an error', false, false, false],
    ['ended', 'Ended', 'off', 'off', 'ended', false, false, false],
    ['archived_somehow', 'Ended', 'off', 'off', 'ended', true, false, false],
  ])('%s', (state, label, tone, listTone, sentence, live, working, active) => {
    expect([stateLabel(state), stateTone(state), stateListTone(state), stateSentence(state)]).toEqual([label, tone, listTone, sentence]);
    expect([isLive(state), isWorking(state), isActive(state)]).toEqual([live, working, active]);
  });

  it.each([
    [{ state: 'running', created_at: ago(0.5) }, me, 'Running, 1 min'],
    [{ state: 'starting', created_at: ago(59) }, me, 'Running, 59 min'],
    [{ state: 'running', created_at: ago(150) }, me, 'Running, 2 h'],
    [{ state: 'waiting_on_you' }, me, 'Waiting on you'],
    [{ state: 'waiting_on_you' }, ana, 'Waiting on Mia'],
    [{ state: 'idle' }, me, 'Your turn'],
    [{ state: 'idle' }, ana, 'Mia\u2019s turn'],
    [{ state: 'machine_offline' }, me, 'Machine offline'],
    [{ state: 'failed', reported: true }, me, 'Failed'],
    [{ state: 'ended', reported: true, asked_from: { title: 't', url: 'u' } }, me, 'Report posted'],
    [{ state: 'ended', asked_from: { title: 't', url: 'u' } }, me, 'From the browser'],
    [{ state: 'ended' }, me, 'Ended'],
    [{ state: 'mystery' }, me, 'Ended'],
  ])('row text %j for %s', (fields, reader, text) => {
    expect(rowText(session(fields), reader.id, NOW)).toBe(text);
  });

  it.each([
    ['waiting_on_you', false, ['waiting']],
    ['starting', false, ['running']],
    ['idle', false, ['turn']],
    ['ended', true, ['reported']],
    ['ended', false, ['ended']],
    ['failed', true, ['reported', 'failed']],
    ['failed', false, ['failed']],
    ['machine_offline', false, ['failed']],
    ['unknown', false, ['ended']],
  ])('groups of %s (reported %s)', (state, reported, groups) => expect(stateGroups(state, reported)).toEqual(groups));

  it.each([
    ['waiting_on_you', 'waiting'],
    ['idle', 'running'],
    ['machine_offline', 'running'],
    ['mystery', 'running'],
    ['failed', 'ended'],
    ['ended', 'ended'],
  ])('bucket of %s is %s', (state, bucket) => expect(filterBucket(state)).toBe(bucket));

  it.each([
    ['running', false, 'running'],
    ['starting', false, 'running'],
    ['machine_offline', false, 'offline'],
    ['waiting_on_you', false, 'waiting_on_you'],
    ['ended', false, 'idle'],
    ['running', true, 'private'],
  ])('task live state of %s (placeholder %s)', (state, isPlaceholder, live) => expect(taskLiveState(state, isPlaceholder)).toBe(live));
});

describe('agents', () => {
  beforeEach(() => {
    localStorage.clear();
    resetAgentNameCache();
  });
  it.each([
    ['claude-code', null, 'Claude Code', 'a-claude'],
    ['gemini', 'Whatever', 'Gemini CLI', 'a-gemini'],
    ['x-my-tool', null, 'My tool', 'a-n'],
    ['x--a--b-', null, 'A b', 'a-n'],
    ['x-', null, 'Agent', 'a-n'],
    ['x-goose', 'Goose', 'Goose', 'a-n'],
    ['aider', null, 'aider', 'a-n'],
    ['aider', 'Aider', 'Aider', 'a-n'],
  ])('%s (reported %s) → %s', (id, reported, name, tint) => {
    expect(agentName(id, reported)).toBe(name);
    expect(agentTint(id)).toBe(tint);
  });
  it('marks and list names', () => {
    expect(agentMark('x-my-tool')).toBe('M');
    expect(agentListName('gemini')).toBe('Gemini');
  });
  it('reads the cache after the reported name and before the id', () => {
    localStorage.setItem(AGENT_NAMES_KEY, JSON.stringify({ 'x-goose': 'Goose Agent', aider: 'Aider' }));
    expect(agentName('x-goose')).toBe('Goose Agent');
    expect(agentName('aider')).toBe('Aider');
    expect(agentName('x-goose', 'Reported')).toBe('Reported');
  });
  it('treats unreadable cache contents as empty', () => {
    localStorage.setItem(AGENT_NAMES_KEY, '{not json');
    expect(agentName('x-my-tool')).toBe('My tool');
  });
  it('stores machine agent names, writing only on change, and learns record names in memory', () => {
    rememberMachineAgents([{ agents: [{ id: 'x-goose', name: 'Goose' }, { id: 'x-empty', name: '' }] }]);
    expect(JSON.parse(localStorage.getItem(AGENT_NAMES_KEY) ?? '{}')).toEqual({ 'x-goose': 'Goose' });
    localStorage.setItem(AGENT_NAMES_KEY, JSON.stringify({ 'x-goose': 'Goose', marker: 'kept' }));
    rememberMachineAgents([{ agents: [{ id: 'x-goose', name: 'Goose' }] }]);
    expect(JSON.parse(localStorage.getItem(AGENT_NAMES_KEY) ?? '{}')).toHaveProperty('marker', 'kept');
    noteAgentName('x-new', 'New One');
    expect(agentName('x-new')).toBe('New One');
    expect(localStorage.getItem(AGENT_NAMES_KEY)).not.toContain('New One');
    noteListAgentNames([{ session: { agent: 'x-list', agent_name: 'Listed' } }, { agent: 'x-private', agent_name: null }]);
    expect([agentName('x-list'), agentName('x-private')]).toEqual(['Listed', 'Private']);
  });
});

describe('who can open it', () => {
  it.each([
    [{ audience: 'project' }, me, 'Whole project', 'Whole project'],
    [{ audience: 'owner' }, me, 'Only you', 'Only you'],
    [{ audience: 'owner' }, ana, 'Only Mia Long', 'Only Mia'],
    [{ audience: 'people', shared_with: [ana] }, me, 'You and Ana', 'You and Ana'],
    [{ audience: 'people', shared_with: [ana] }, ana, 'Mia and you', 'Mia and you'],
    [{ audience: 'people', shared_with: [ana, bo] }, me, 'You and 2 people', 'You, Ana and Bo'],
    [{ audience: 'people', shared_with: [ana, bo, cy] }, bo, 'Mia and 3 people', 'Mia, Ana, you and Cy'],
    [{ audience: 'people', shared_with: [me] }, me, 'Only you', 'You'],
    [{ audience: 'people', shared_with: [] }, ana, 'Only Mia Long', 'Mia'],
  ])('%j read by %s', (fields, reader, long, short) => {
    const s = session(fields as Partial<SessionRecord>);
    expect(audienceLong(s, reader.id)).toBe(long);
    expect(audienceList(s, reader.id)).toBe(short);
  });
  it.each([
    ['owner', [], { audience: 'owner', people: [] }],
    ['project', ['u2'], { audience: 'project', people: [] }],
    ['people', ['u2'], { audience: 'people', people: ['u2'] }],
    ['people', [], { audience: 'owner', people: [] }],
  ] as const)('setAudience for %s %j', (audience, ticked, body) => expect(audienceChange(audience, ticked)).toEqual(body));
  it('unticking the last person makes the session private again', () => {
    expect(toggleTicked(['u2'], 'u2')).toEqual({ audience: 'owner', people: [] });
    expect(toggleTicked(['u2'], 'u3')).toEqual({ audience: 'people', people: ['u2', 'u3'] });
  });
  it('offers members other than the owner and guests, and words the foot', () => {
    const members = [me, { ...ana, role: 'member' }, { ...bo, role: 'guest' }, { ...cy, role: 'admin' }];
    expect(audienceCandidates(members, me.id, '').map((m) => m.id)).toEqual(['u2', 'u4']);
    expect(audienceCandidates(members, me.id, 'cy').map((m) => m.id)).toEqual(['u4']);
    expect(audiencePickerEmpty('zed', true)).toBe('No person matches \u201czed\u201d');
    expect(audiencePickerEmpty('', false)).toBe('Nobody else is in this project yet.');
    expect(audienceFoot('people', [], 'Apps')).toBe('Tick the people who can open it.');
    expect(audienceFoot('people', ['Ana', 'Bo'], 'Apps')).toBe('Ana and Bo can open this session and read all of it.');
    expect(audienceFoot('project', [], 'Apps')).toBe('Everyone in Apps can open this session and read all of it, and so can people who join later.');
  });
});

describe('the Sessions page pipeline', () => {
  const items: SessionListItem[] = [
    open({ id: 'a', title: 'banana', owner: me, updated_at: ago(10), created_at: ago(100), task: { number: 1, key: 'APP-1', title: 't' } }),
    open({ id: 'b', title: 'Apple', owner: ana, updated_at: ago(1), created_at: ago(50), machine: { id: 'm2', name: 'Rig', online: true }, state: 'ended', reported: true }),
    open({ id: 'c', title: 'cherry', owner: ana, updated_at: ago(20), created_at: ago(10), bot: { name: 'Nightly' }, state: 'failed', reported: true }),
    placeholder({ id: 'd', updated_at: ago(5) }),
  ];
  const input = (over: Partial<ListInput> = {}): ListInput => ({
    items,
    view: 'all',
    filter: emptyFilter(),
    query: '',
    display: defaultSessionDisplay(),
    meId: me.id,
    ...over,
  });
  const ids = (over: Partial<ListInput> = {}) => sessionList(input(over)).groups.flatMap((g) => g.items.map((i) => (i.visibility === 'open' ? i.session.id : i.id)));

  it('orders by last change, newest first, by default', () => expect(ids()).toEqual(['b', 'd', 'a', 'c']));
  it('name order goes A first, placeholders with an empty title; Changed goes back to newest first', () => {
    const byName = chooseOrder(defaultSessionDisplay(), 'name');
    expect(byName.ascending).toBe(true);
    expect(ids({ display: byName })).toEqual(['d', 'b', 'a', 'c']);
    const back = chooseOrder(byName, 'changed');
    expect(back.ascending).toBe(false);
    expect(ids({ display: back })).toEqual(['b', 'd', 'a', 'c']);
  });
  it('orders by start', () => expect(ids({ display: { ...defaultSessionDisplay(), order: 'started', ascending: true } })).toEqual(['a', 'd', 'b', 'c']));
  it.each([
    ['search by title', { query: 'APP' }, ['b', 'a']],
    ['search by task key, any case', { query: 'app-1' }, ['a']],
    ['a search hides placeholders', { query: 'a' }, ['b', 'a']],
    ['a machine filter drops placeholders', { filter: { buckets: [], machines: ['Box'], agents: [] } }, ['a', 'c']],
    ['bucket filter', { filter: { buckets: ['running' as const], machines: [], agents: [] } }, ['d', 'a']],
    ['agent filter', { filter: { buckets: [], machines: [], agents: ['codex'] } }, ['d']],
    ['two categories must both match', { filter: { buckets: ['ended' as const], machines: ['Rig'], agents: [] } }, ['b']],
    ['mine', { view: 'mine' as const }, ['a']],
    ['shared with me', { view: 'shared' as const }, ['b', 'c']],
    ['bots', { view: 'bots' as const }, ['c']],
  ])('%s', (_name, over, expected) => expect(ids(over as Partial<ListInput>)).toEqual(expected));

  it('counts views and the header', () => {
    expect(viewCounts(items, me.id)).toEqual({ all: 4, mine: 1, shared: 2, bots: 1, browser: 0 });
    expect(sessionList(input()).count).toBe('4');
    expect(sessionList(input({ query: 'apple' })).count).toBe('1 of 4');
  });

  it('groups by state with a reported failure in two groups', () => {
    const groups = sessionList(input({ display: { ...defaultSessionDisplay(), group: 'state' } })).groups;
    expect(groups.map((g) => [g.label, g.dot, g.items.length])).toEqual([
      ['Running', 'run', 2],
      ['Report posted', 'off', 2],
      ['Failed or offline', 'fail', 1],
    ]);
  });
  it('groups by machine and person in order of first members', () => {
    const byMachine = sessionList(input({ display: { ...defaultSessionDisplay(), group: 'machine' } })).groups;
    expect(byMachine.map((g) => [g.label, g.items.length])).toEqual([['Rig', 1], ['No machine', 1], ['Box', 2]]);
    const byPerson = sessionList(input({ display: { ...defaultSessionDisplay(), group: 'person' } })).groups;
    expect(byPerson.map((g) => [g.label, g.items.length])).toEqual([['Ana Berg', 3], ['You', 1]]);
  });

  it('parses the kept display over the defaults', () => {
    expect(parseSessionDisplay('{"group":"state","show":{"who":false}}')).toEqual({
      ...defaultSessionDisplay(),
      group: 'state',
      show: { who: false, machine: true, opens: true, changed: true },
    });
    expect(parseSessionDisplay('nonsense')).toEqual(defaultSessionDisplay());
    expect(isDefaultDisplay(parseSessionDisplay(null))).toBe(true);
    expect(isDefaultDisplay(chooseOrder(defaultSessionDisplay(), 'name'))).toBe(false);
  });
  it('lays out the columns', () => {
    const d = defaultSessionDisplay();
    expect(listColumns(d, 'all')).toBe('minmax(0, 1fr) 150px 150px 124px 150px 70px');
    expect(listColumns(d, 'mine')).toBe('minmax(0, 1fr) 150px 150px 230px 70px');
    expect(listColumns({ ...d, show: { who: false, machine: true, opens: false, changed: false } }, 'all')).toBe('minmax(0, 1fr) 150px 150px');
  });
});

describe('rows', () => {
  it('shows a session without a folder as words only', () => {
    expect(openRow(session({ folder: '' }), me.id, NOW)).toMatchObject({ where: 'words only', whereTip: 'On Box. It changes no files.' });
    expect(openRow(session({ machine: null }), me.id, NOW)).toMatchObject({ where: 'dore/fix-login', whereTip: 'On a removed machine' });
    expect(openRow(session({ bot: { name: 'n' }, task: { number: 1, key: 'K-1', title: '' } }), me.id, NOW).tag).toBe('Bot run');
  });
  it('writes placeholder rows as if the reader were someone else', () => {
    expect(placeholderRow(placeholder({ state: 'idle', owner: me }), NOW)).toMatchObject({
      title: 'Mia has a private session',
      where: 'Their machine',
      stateText: 'Mia\u2019s turn',
      opens: 'Private',
    });
    expect(placeholderRow(placeholder({ state: 'ended', machine: 'Rig' }), NOW)).toMatchObject({ title: 'Ana had a private session', where: 'Rig' });
  });
  it.each([
    [0.5, 'now'],
    [59, '59 min'],
    [61, '1 h'],
    [1439, '23 h'],
    [10 * 1440, 'Dec 26'],
  ])('changed %f min ago → %s', (minutes, text) => expect(changedText(ago(minutes), NOW)).toBe(text));
  it('changed within 6 days shows the short weekday', () => expect(changedText(ago(3 * 1440), NOW)).toMatch(/^(Mon|Tue|Wed|Thu|Fri|Sat|Sun)$/));

  it.each([
    [{ state: 'running', checklist: { done: 1, total: 3, now: 'Write tests' } }, me, ['done', 'now', 'todo'], '1/3', 'Write tests'],
    [{ state: 'idle', checklist: { done: 1, total: 3, now: 'Write tests' } }, me, ['done', 'todo', 'todo'], '1/3', 'Write tests'],
    [{ state: 'waiting_on_you', checklist: { done: 0, total: 1, now: null } }, ana, ['todo'], '0/1', 'Waiting on Mia'],
    [{ state: 'ended', reported: true, checklist: { done: 2, total: 2, now: null } }, me, ['done', 'done'], '2/2', 'Report posted'],
    [{ state: 'failed', checklist: { done: 1, total: 2, now: null } }, me, ['done', 'todo'], '1/2', 'Failed'],
    [{ state: 'idle', checklist: { done: 2, total: 2, now: null } }, me, ['done', 'done'], '2/2', 'Done'],
  ])('checklist %j', (fields, reader, pips, count, label) => {
    expect(checklistProgress(session(fields as Partial<SessionRecord>), reader.id)).toEqual({ pips, count, label });
  });
  it('has no progress without a checklist', () => expect(checklistProgress(session(), me.id)).toBeNull());

  it('ranks home rows and caps them at 12', () => {
    const list: SessionListItem[] = [
      open({ id: 'ended', state: 'ended', updated_at: ago(0) }),
      open({ id: 'idle', state: 'idle', updated_at: ago(1) }),
      open({ id: 'old-run', state: 'running', updated_at: ago(9) }),
      open({ id: 'new-run', state: 'waiting_on_you', updated_at: ago(2) }),
      ...Array.from({ length: 12 }, (_, i) => open({ id: `e${i}`, state: 'ended', updated_at: ago(100 + i) })),
    ];
    const rows = homeRows(list, 'all', me.id).map((i) => (i.visibility === 'open' ? i.session.id : ''));
    expect(rows.slice(0, 4)).toEqual(['new-run', 'old-run', 'idle', 'ended']);
    expect(rows).toHaveLength(12);
  });
  it.each([
    [open({ state: 'running', created_at: ago(42) }), '42 min'],
    [open({ state: 'idle', created_at: ago(125) }), '2 h 5 min'],
    [open({ state: 'waiting_on_you', created_at: ago(3000) }), '2 d'],
    [open({ state: 'ended', updated_at: ago(180) }), '3 h ago'],
  ])('home age %#', (item, text) => expect(homeAge(item, NOW)).toBe(text));
  it.each([
    [open({ steps: 1 }), '1 step'],
    [open({ steps: 4 }), '4 steps'],
    [open({ state: 'ended', steps: 0 }), 'Finished'],
    [placeholder(), 'Private until its report'],
  ])('home steps %#', (item, text) => expect(homeStepsText(item)).toBe(text));

  it('words the private panel', () => {
    expect(privatePanel(placeholder({ state: 'waiting_on_you', created_at: ago(75) }), NOW)).toEqual({
      heading: 'This session is private',
      line: 'Ana with Codex, waiting on you for 1 h 15 min',
      note: 'Ana has not shared it. Only Ana and the people Ana picks can open it.',
      ask: 'Ask Ana to share it',
      message: 'Message Ana',
    });
    expect(privatePanel(placeholder({ state: 'ended', updated_at: ago(120) }), NOW).line).toBe('ended 2 h ago');
  });
});

describe('activity lines', () => {
  const payload = { agent: 'claude-code', owner: { id: 'u1', display_name: 'Mia Long' }, task: { key: 'APP-4', title: 'Login' } };
  it.each([
    ['session.started', me, payload, true, 'started a session with Claude Code on APP-4 Login.'],
    ['session.started', me, { ...payload, task: null }, true, 'started a session with Claude Code.'],
    ['session.ended', me, payload, true, 'ended a session with Claude Code.'],
    ['session.ended', null, payload, false, "Mia's session with Claude Code ended."],
    ['session.progress', null, payload, false, "Mia's session with Claude Code moved on through its checklist."],
    ['session.renamed', me, payload, true, 'renamed a session with Claude Code.'],
    ['session.renamed', null, payload, false, "Mia's session with Claude Code was named by its agent."],
    ['session.audience_changed', me, { ...payload, audience: 'project' }, true, 'opened a session to the whole project.'],
    ['session.audience_changed', me, { ...payload, audience: 'people' }, true, 'shared a session with people they picked.'],
    ['session.audience_changed', me, { ...payload, audience: 'owner' }, true, 'made a session private.'],
    ['session.state_changed', null, { ...payload, state: 'machine_offline' }, false, "Mia's session with Claude Code is paused: its machine is offline."],
    ['session.merged', null, { ...payload, agent: 'x-my-tool', state: 'ended' }, false, "Mia's session with My tool ended."],
  ])('%s (actor %j)', (kind, actor, p, withActor, text) => {
    const line = sessionActivity({ kind, actor, payload: p });
    expect(line).toMatchObject({ withActor, text, label: 'Session', chip: p.task ? 'APP-4' : null });
  });
  it('marks a failure with an alert and words template events', () => {
    expect(sessionActivity({ kind: 'session.state_changed', actor: null, payload: { ...payload, state: 'failed' } })?.alert).toBe(true);
    expect(sessionActivity({ kind: 'session_template.saved', actor: me, payload: { name: 'Bugfix' } })).toMatchObject({
      text: 'saved the template Bugfix for New session.',
      label: 'Sessions',
    });
    expect(sessionActivity({ kind: 'task.created', actor: me, payload: {} })).toBeNull();
  });
});
