import { describe, expect, it } from 'vitest';
import { agentPillRows, continueAction, endDialog, escapeStops, sessionMenu, type SessionFacts } from './controls.ts';

const owner = { id: 'u1', display_name: 'Mia Long' };
const facts = (fields: Partial<SessionFacts> = {}): SessionFacts => ({
  state: 'running',
  owner,
  folder: '/repo',
  branch_state: 'open',
  continued_in: null,
  machine: { name: 'Box', online: true },
  agent: 'codex',
  agent_name: null,
  ...fields,
});

describe('session controls', () => {
  it.each([
    [{ state: 'running' }, 'u1', 3, ['Review the changes', 'Rename', 'Stop this turn', 'End session']],
    [{ state: 'idle' }, 'u1', 0, ['Review the changes', 'Rename', 'End session']],
    [{ state: 'ended' }, 'u1', 1, ['Review the changes', 'Rename']],
    [{ state: 'running' }, 'u2', 1, ['Review the changes']],
  ])('menu for %j read by %s', (fields, me, files, labels) => {
    const menu = sessionMenu(facts(fields), me, files);
    expect(menu.map((m) => m.label)).toEqual(labels);
    expect(menu[0].tip).toBe(files === 0 ? 'Nothing changed on the branch yet' : null);
  });
  it('lets Escape stop only when nothing else is open', () => {
    expect(escapeStops(facts(), 'u1', { menu: false, dialog: false, renaming: false })).toBe(true);
    expect(escapeStops(facts(), 'u1', { menu: false, dialog: false, renaming: true })).toBe(false);
    expect(escapeStops(facts({ state: 'idle' }), 'u1', { menu: false, dialog: false, renaming: false })).toBe(false);
  });
  it.each([
    [{ state: 'idle' }, 'u1', null],
    [{ state: 'ended', branch_state: 'merged' }, 'u1', null],
    [{ state: 'ended' }, 'u1', { enabled: true, action: 'continue' }],
    [{ state: 'failed', continued_in: 's2', machine: { name: 'Box', online: false } }, 'u1', { enabled: true, action: 'open' }],
    [{ state: 'ended', machine: { name: 'Box', online: false } }, 'u1', { enabled: false, tip: 'Box is offline' }],
    [{ state: 'ended', machine: null }, 'u1', { enabled: false, tip: 'Its machine is offline' }],
    [{ state: 'ended' }, 'u2', { enabled: false, tip: 'Only Mia can continue it' }],
    [{ state: 'ended', folder: '' }, 'u1', { enabled: false, tip: 'The composer\u2019s talk does not continue in a session' }],
  ])('continue %j for %s', (fields, me, action) => expect(continueAction(facts(fields as Partial<SessionFacts>), me)).toEqual(action));
  it('words the end dialog', () => {
    expect(endDialog('Codex').text).toBe('Codex stops and nothing more can be sent here. The conversation and the branch stay as they are.');
  });
  it('lists the agent pill', () => {
    const rows = agentPillRows([
      { id: 'a', name: 'Box', online: true, shares: [], agents: [{ id: 'codex', model: 'o3', models: [{ value: 'o3', name: 'O3 (fast)' }] }, { id: 'x-goose', name: 'Goose', added: true }] },
      { id: 'b', name: 'Lap', online: false, shares: [], agents: [] },
    ]);
    const box = rows.filter((r) => r.machineId === 'a').map((r) => [r.kind, r.label, r.detail, r.disabled]);
    expect(box).toEqual([
      ['machine', 'On Box', '', true],
      ['agent', 'Codex', 'O3 (fast)', false],
      ['agent', 'Goose', 'added by you', false],
      ['missing', 'Claude Code', 'not installed', true],
      ['missing', 'Gemini', 'not installed', true],
      ['missing', 'OpenCode', 'not installed', true],
      ['missing', 'Kiro', 'not installed', true],
    ]);
    expect(rows.filter((r) => r.machineId === 'b').slice(0, 2).map((r) => r.label)).toEqual(['On Lap (offline)', 'No agents found on it']);
    expect(rows[rows.length - 1].label).toBe('Add an agent\u2026');
  });
});
