import { describe, expect, it } from 'vitest';
import { busiestHour, hourCells } from './activity.ts';
import { addAgentRows, agentKeysTable, canAddAgent, checkText, newAgent, recheckToast, signInHint } from './agents.ts';
import {
  addLabels,
  foldersText,
  labelColour,
  lastSeenText,
  machineCounts,
  machineLabels,
  machineStatus,
  removeTeamMachineTexts,
  runFoot,
  slotsInUse,
  systemLine,
} from './cards.ts';
import { installLines, joinedMachine, shownJoinLine, tokenFoot, tokenLife } from './join.ts';
import type { AgentCheck, Machine, MachineAgent } from './types.ts';

const NOW = Date.parse('2026-01-05T12:00:00Z');
const ago = (minutes: number) => new Date(NOW - minutes * 60000).toISOString();
const agent = (id: string, fields: Partial<MachineAgent> = {}): MachineAgent => ({
  id,
  name: '',
  version: null,
  added: false,
  model: null,
  models: [],
  effort: null,
  efforts: [],
  commands: [],
  ...fields,
});
function machine(fields: Partial<Machine> = {}): Machine {
  return {
    id: 'm1',
    name: 'Box',
    workspace_id: null,
    online: true,
    os: 'Linux',
    arch: 'x86_64',
    last_seen_at: ago(0),
    created_at: ago(1000),
    shares: [],
    agents: [],
    slots: 1,
    busy: 0,
    labels: [],
    ...fields,
  };
}

describe('machine cards', () => {
  it('counts online machines, slots and runs', () => {
    expect(machineCounts([machine({ slots: 0, busy: 1 }), machine({ online: false, slots: 4, busy: 2 })])).toEqual({ online: '1 online', slots: '5 slots', inUse: '3 in use' });
  });
  it.each([
    [{ online: true }, 'Online'],
    [{ online: false, last_seen_at: ago(0.2) }, 'Offline 1 min'],
    [{ online: false, last_seen_at: ago(59) }, 'Offline 59 min'],
    [{ online: false, last_seen_at: ago(150) }, 'Offline 2 h'],
    [{ online: false, last_seen_at: ago(1500) }, 'Offline 1 day'],
    [{ online: false, last_seen_at: ago(3 * 1440) }, 'Offline 3 days'],
    [{ online: false, last_seen_at: null }, 'Not connected yet'],
  ])('status %j', (fields, text) => expect(machineStatus(machine(fields), NOW)).toBe(text));
  it.each([
    [{ labels: [], os: 'Darwin arm64' }, ['mac']],
    [{ labels: [], os: 'Windows 11' }, ['windows']],
    [{ labels: [], os: 'Ubuntu 24.04' }, ['linux']],
    [{ labels: [], os: 'Plan 9' }, []],
    [{ labels: [], os: 'Arch Linux' }, ['linux']],
    [{ labels: [], os: 'Research OS' }, []],
    [{ labels: ['gpu'], os: 'Darwin' }, ['gpu']],
  ])('labels of %j', (fields, labels) => expect(machineLabels(machine(fields))).toEqual(labels));
  it('colours labels by their hash', () => {
    // "ab": (0*31+97)*31+98 = 3105, 3105 mod 8 = 1
    expect(labelColour('ab')).toBe(1);
    expect(labelColour('')).toBe(0);
    const long = 'x'.repeat(50);
    expect(labelColour(long)).toBeGreaterThanOrEqual(0);
    expect(labelColour(long)).toBeLessThan(8);
  });
  it.each([
    [{ slots: 2, busy: 3 }, 0, 3, 'of 3', ['working', 'working', 'working']],
    [{ slots: 4, busy: 2 }, 1, 2, 'of 4', ['working', 'waiting', 'free', 'free']],
    [{ slots: 0, busy: 0 }, 0, 0, 'of 1', ['free']],
    [{ slots: 12, busy: 1 }, 0, 1, 'of 12', ['working', 'free', 'free', 'free', 'free', 'free', 'free', 'free']],
  ])('slots in use %j', (fields, waiting, busy, of, pips) => expect(slotsInUse(machine(fields), waiting)).toEqual({ busy, of, pips }));
  it('words folders, the system and the last contact', () => {
    expect(foldersText([])).toEqual({ text: 'No shared folders', tip: 'Share one on the machine: dovrel machine share <folder>' });
    expect(foldersText(['/a']).text).toBe('1 shared folder');
    expect(foldersText(['/a', '/b'])).toEqual({ text: '2 shared folders', tip: '/a\n/b' });
    expect(systemLine(machine())).toBe('Linux \u00b7 x86_64');
    expect(systemLine(machine({ online: false, os: null, arch: null, last_seen_at: null }))).toBe('Not connected yet');
    expect(lastSeenText(null, NOW)).toBe('Waiting for its runner to connect');
    expect(lastSeenText(ago(60), NOW)).toMatch(/^Last seen (Mon|Tue|Wed|Thu|Fri|Sat|Sun) /);
    expect(lastSeenText(ago(20 * 1440), NOW)).toMatch(/^Last seen Dec 16, /);
  });
  it('adds typed labels at once and drops duplicates', () => {
    expect(addLabels([], 'linux docker,')).toEqual(['linux', 'docker']);
    expect(addLabels(['linux'], 'linux')).toEqual(['linux']);
  });
  it('puts a working run first in the foot', () => {
    const owner = { id: 'u2', display_name: 'Ana Berg' };
    const waiting = { id: 'a', title: 'A', state: 'waiting_on_you', owner };
    const running = { id: 'b', title: 'B', state: 'running', owner };
    expect(runFoot([waiting, running], 'u1')).toEqual({ run: running, detail: 'A', count: '2 runs' });
    expect(runFoot([waiting], 'u1')).toEqual({ run: waiting, detail: 'waits on Ana', count: null });
    expect(runFoot([], 'u1')).toBeNull();
  });
  it('words the removal of a team machine', () => {
    expect(removeTeamMachineTexts(1, ['Nightly'])).toEqual([
      '1 run stops now',
      'Its conversation is kept.',
      '1 bot runs here',
      'Nightly stops starting until it is pointed at another machine.',
    ]);
    expect(removeTeamMachineTexts(2, ['A', 'B', 'C']).slice(2)).toEqual(['3 bots run here', 'A, B and C stop starting until they are pointed at another machine.']);
  });
});

describe('runs by hour', () => {
  const hours = Array.from({ length: 24 }, () => ({ sessions: 0, working: 0, waiting: 0 }));
  it('marks cells and names the busiest hour', () => {
    const a = hours.map((h, i) => (i === 9 ? { sessions: 2, working: 50, waiting: 10 } : i === 14 ? { sessions: 1, working: 5, waiting: 30 } : h));
    const b = hours.map((h, i) => (i === 14 ? { sessions: 1, working: 60, waiting: 0 } : h));
    const cells = hourCells(a);
    expect(cells[9]).toEqual({ kind: 'working', tip: '9 AM \u00b7 50 min working, 10 min waiting' });
    expect(cells[14].kind).toBe('waiting');
    expect(cells[0]).toEqual({ kind: 'empty', tip: '12 AM \u00b7 0 min working' });
    const activity = { machines: [{ machine_id: 'a', runs: 3, hours: a }, { machine_id: 'b', runs: 1, hours: b }] };
    expect(busiestHour(activity, 4, 'today')).toBe('Busiest hour 9 AM, 2 of 4 slots');
    expect(busiestHour({ machines: [{ machine_id: 'a', runs: 0, hours }] }, 4, 'week')).toBe('Nothing ran in the last 7 days');
  });
});

describe('join tokens', () => {
  const token = { token: 'abcdefghijkl', command: 'dovrel machine join abcdefghijkl', expires_at: new Date(NOW + 125_000).toISOString() };
  it('counts down and expires', () => {
    expect(tokenFoot(null, NOW)).toBe('Making a join token.');
    expect(tokenFoot(token, NOW)).toBe('The join token works for 02:05 more, once.');
    expect(tokenFoot(token, NOW + 125_000)).toBe('The join token has expired.');
    expect(tokenLife(token, NOW)).toBe('3 min left');
    expect(tokenLife(token, NOW + 80_000)).toBe('45 s left');
    expect(tokenLife(token, NOW + 200_000)).toBe('it has expired');
  });
  it('shows the first 8 characters and builds the lines to copy', () => {
    expect(shownJoinLine(token)).toBe('dovrel machine join abcdefgh\u2026');
    expect(installLines('curl -fsSL x | sh', 'make runner', token)).toEqual(['curl -fsSL x | sh -s -- abcdefghijkl']);
    expect(installLines(null, 'make runner', token)).toEqual(['make runner', 'dovrel machine join abcdefghijkl']);
  });
  it('notices the first new machine of the chosen kind', () => {
    const list = [machine({ id: 'old' }), machine({ id: 'team', workspace_id: 'w' }), machine({ id: 'new' })];
    expect(joinedMachine(list, new Set(['old']), 'personal')?.id).toBe('new');
    expect(joinedMachine(list, new Set(['old']), 'team')?.id).toBe('team');
    expect(joinedMachine(list, new Set(['old', 'team', 'new']), 'team')).toBeNull();
  });
});

describe('agents', () => {
  const answered: AgentCheck = { result: 'answered', name: 'Goose', version: '1.2', images: true, files: false, load_session: true, sign_in: ['google', 'key'] };
  it('lists known and found agents with where they are', () => {
    const mine = [machine({ id: 'a', name: 'Lap', online: false, agents: [agent('codex')] }), machine({ id: 'b', name: 'Desk', agents: [agent('claude-code')] })];
    const team = [machine({ id: 't', name: 'Rack', workspace_id: 'w', agents: [agent('x-goose', { name: 'Goose', added: true }), agent('gemini')] })];
    const rows = addAgentRows(mine, team);
    expect(rows.map((r) => [r.id, r.name, r.where, r.pill])).toEqual([
      ['claude-code', 'Claude Code', 'Desk', 'ready'],
      ['codex', 'Codex', 'Lap', 'offline'],
      ['gemini', 'Gemini', 'Rack', 'not on yours'],
      ['opencode', 'OpenCode', 'nowhere yet', 'not installed'],
      ['kiro', 'Kiro', 'nowhere yet', 'not installed'],
      ['x-goose', 'Goose', 'Rack', 'not on yours'],
    ]);
  });
  it('finds the agent that was not there before', () => {
    const before = [machine({ agents: [agent('codex')] })];
    const after = [machine({ agents: [agent('codex'), agent('x-goose', { added: true })] })];
    expect(newAgent(before, after)).toBe('x-goose');
    expect(newAgent(after, after)).toBeNull();
  });
  it.each([
    [answered, true, 'It answered as Goose 1.2', ['Takes pictures \u00b7 can pick a session up again', 'Its sign-ins: \u201cgoogle\u201d, \u201ckey\u201d. Whether it is signed in shows when a session starts.']],
    [{ ...answered, name: null, images: false, load_session: false, sign_in: [] }, true, 'It answered', ['It did not give a name, so type one above. Takes words only.']],
    [{ result: 'not_found', program: 'goose' }, false, 'goose was not found on Box', ['Install it there, or give the full path to it.']],
    [{ result: 'no_answer', seconds: 20, last_line: 'usage: goose' }, false, 'It started but did not answer as an agent', ['Nothing came back in 20 seconds. The last thing it printed: usage: goose']],
    [{ result: 'failed', message: 'boom' }, false, 'It could not be checked', ['boom']],
  ] as const)('check result %#', (check, ok, title, lines) => expect(checkText(check as AgentCheck, 'Box')).toEqual({ ok, title, lines }));
  it('enables "Add agent" only for the command that was checked', () => {
    const checked = { command: 'goose acp', check: answered };
    expect(canAddAgent(checked, ' goose acp ', 'Goose', true)).toBe(true);
    expect(canAddAgent(checked, 'goose acp --x', 'Goose', true)).toBe(false);
    expect(canAddAgent(checked, 'goose acp', '', true)).toBe(false);
    expect(canAddAgent(checked, 'goose acp', 'Goose', false)).toBe(false);
    expect(canAddAgent({ command: 'goose acp', check: { result: 'failed', message: 'x' } }, 'goose acp', 'Goose', true)).toBe(false);
  });
  it.each([
    [answered, 'Goose still answers', 'Goose 1.2 on Box'],
    [{ result: 'not_found', program: 'goose' }, 'Goose did not answer', 'goose was not found on Box'],
    [{ result: 'no_answer', seconds: 20, last_line: 'oops' }, 'Goose did not answer', 'It started but did not answer. It printed: oops'],
    [{ result: 'no_answer', seconds: 20, last_line: null }, 'Goose did not answer', 'It started but did not answer in 20 seconds'],
  ] as const)('recheck toast %#', (check, title, detail) => expect(recheckToast('Goose', check as AgentCheck, 'Box')).toMatchObject({ title, detail }));
  it('builds the Agent keys table', () => {
    const team = [machine({ id: 't', name: 'Rack', workspace_id: 'w', agents: [agent('codex')] })];
    const personal = [
      machine({ id: 'o', name: 'Theirs', owner: { id: 'u2', display_name: 'Ana Berg' }, agents: [agent('kiro')] }),
      machine({ id: 'm', name: 'Mine', owner: { id: 'u1', display_name: 'Mia' }, agents: [agent('claude-code'), agent('codex'), agent('gemini'), agent('opencode')] }),
    ];
    const table = agentKeysTable(team, personal, 'u1');
    expect(table.agents.map((a) => a.id)).toEqual(['codex', 'claude-code', 'gemini', 'opencode']);
    expect(table.columns).toBe('minmax(0, 1fr) 190px 190px 190px 190px');
    expect(table.rows.map((r) => [r.machine.name, r.tag, r.whose, r.cells[0], r.cells[1]])).toEqual([
      ['Rack', 'team', '', 'signed in', 'not signed in'],
      ['Mine', 'you', 'yours', 'signed in', 'signed in'],
      ['Theirs', null, 'Ana\u2019s', 'not signed in', 'not signed in'],
    ]);
    expect(signInHint([machine({ name: 'A', agents: [agent('codex')] }), machine({ name: 'B' })])).toBe('on B, or each agent\u2019s own sign-in command');
    expect(signInHint([])).toBe('on the machine, with each agent\u2019s own command');
  });
});
