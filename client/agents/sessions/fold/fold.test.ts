import { describe, expect, it } from 'vitest';
import { appendEvent, applyEvent, applyRecordState, createFold, foldEvents, isChecklistTool, lastSteps, type FoldState } from './fold.ts';
import type { AgentItem, Item, SessionEvent, Step } from './types.ts';

type Update = { type: string; [field: string]: unknown };

/** Events with seq 1.. and one second between them. */
function events(...updates: Update[]): SessionEvent[] {
  return updates.map((update, i) => ({ seq: i + 1, created_at: new Date(Date.UTC(2026, 0, 5, 10, 0, i)).toISOString(), update }));
}

const fold = (...updates: Update[]): FoldState => foldEvents(events(...updates));

/** A compact picture of the items: "prompt:hi", "agent[text,steps]", "stopped", ... */
function shape(items: Item[]): string[] {
  return items.map((item) => {
    if (item.type === 'prompt') return `prompt:${item.text}`;
    if (item.type === 'agent') return `agent[${item.parts.map((p) => p.kind).join(',')}]`;
    if (item.type === 'renamed') return `renamed:${item.from}`;
    if (item.type === 'pull') return `pull:${item.news.what}`;
    return item.type;
  });
}

const agents = (state: FoldState): AgentItem[] => state.items.filter((i): i is AgentItem => i.type === 'agent');
const steps = (state: FoldState): Step[] =>
  agents(state).flatMap((a) => a.parts.flatMap((p) => (p.kind === 'steps' ? p.steps : [])));

const prompt = (text: string): Update => ({ type: 'prompt', text });
const say = (text: string): Update => ({ type: 'agent_text', text });
const think = (text: string): Update => ({ type: 'agent_thought', text });
const call = (id: string, kind = 'execute', title = `run ${id}`): Update => ({ type: 'tool_call', id, kind, title, status: 'pending' });
const done = (id: string, fields: Record<string, unknown> = {}): Update => ({ type: 'tool_update', id, status: 'completed', ...fields });
const ask = (request_id: string, tool_call_id: string | null): Update => ({
  type: 'permission_request',
  request_id,
  tool_call_id,
  title: 'Run it?',
  options: [
    { id: 'yes', name: 'Allow', kind: 'allow_once' },
    { id: 'no', name: 'Deny', kind: 'reject_once' },
  ],
});

describe('conversation shape', () => {
  const cases: { name: string; updates: Update[]; items: string[] }[] = [
    { name: 'a prompt and its answer', updates: [prompt('hi'), say('Hel'), say('lo')], items: ['prompt:hi', 'agent[text]'] },
    {
      name: 'stopped, then agent text, then a prompt: the line goes just before the prompt',
      updates: [prompt('a'), say('x'), { type: 'stopped' }, say('y'), prompt('b')],
      items: ['prompt:a', 'agent[text]', 'stopped', 'prompt:b'],
    },
    {
      name: 'stopped before any answer: the late answer still comes before the line',
      updates: [prompt('a'), { type: 'stopped' }, say('late'), prompt('b')],
      items: ['prompt:a', 'agent[text]', 'stopped', 'prompt:b'],
    },
    { name: 'a stopped mark with nothing after it stands at the end', updates: [prompt('a'), say('x'), { type: 'stopped' }], items: ['prompt:a', 'agent[text]', 'stopped'] },
    {
      name: 'a rename while stopped is pending comes before the stopped line',
      updates: [prompt('a'), { type: 'stopped' }, { type: 'renamed', from: 'Old' }, prompt('b')],
      items: ['prompt:a', 'renamed:Old', 'stopped', 'prompt:b'],
    },
    {
      name: 'pull news flushes the stopped line and ends the agent item',
      updates: [prompt('a'), say('x'), { type: 'stopped' }, { type: 'pull_request', number: 4, news: { what: 'merged' } }, say('y')],
      items: ['prompt:a', 'agent[text]', 'stopped', 'pull:merged', 'agent[text]'],
    },
    {
      name: 'watching news is dropped and carried_on only marks the reading',
      updates: [prompt('a'), say('x'), { type: 'pull_request', number: 4, news: { what: 'watching' } }, { type: 'pull_request', number: 4, news: { what: 'carried_on' } }, say('y')],
      items: ['prompt:a', 'agent[text]'],
    },
    {
      name: 'text after a step starts a new text part',
      updates: [prompt('a'), say('x'), call('c1'), say('y')],
      items: ['prompt:a', 'agent[text,steps,text]'],
    },
    { name: 'unknown types are ignored', updates: [prompt('a'), { type: 'mystery', text: 'x' }], items: ['prompt:a'] },
    { name: 'an error becomes a part', updates: [prompt('a'), { type: 'error', message: 'boom' }], items: ['prompt:a', 'agent[error]'] },
    {
      name: 'a checklist tool call is not a step',
      updates: [prompt('a'), call('c1', 'other', 'mcp__dovrel__update_checklist'), call('c2', 'other', '@dovrel/update_checklist')],
      items: ['prompt:a'],
    },
  ];
  it.each(cases)('$name', ({ updates, items }) => {
    expect(shape(fold(...updates).items)).toEqual(items);
  });

  it('keeps the first prompt and clears follow-ups on a prompt', () => {
    const state = fold(prompt('first'), { type: 'follow_ups', questions: ['q1'] }, prompt('second'));
    expect(state.firstPrompt).toBe('first');
    expect(state.followUps).toEqual([]);
    expect(fold(prompt('a'), { type: 'follow_ups', questions: ['q1', 'q2'] }).followUps).toEqual(['q1', 'q2']);
  });

  it('joins text chunks into one part and consecutive thoughts into one thinking step', () => {
    const state = fold(prompt('a'), think('hm'), think('m'), say('He'), say('llo'), think('new'));
    const item = agents(state)[0];
    expect(item.parts.map((p) => p.kind)).toEqual(['steps', 'text', 'steps']);
    expect(steps(state).map((s) => [s.kind, s.output])).toEqual([
      ['think', 'hmm'],
      ['think', 'new'],
    ]);
    expect(item.parts[1]).toMatchObject({ kind: 'text', text: 'Hello' });
  });

  it('adds a step after a picture to the same steps part', () => {
    const state = fold(
      prompt('a'),
      { type: 'tab_step', call: { kind: 'picture' }, picture: 'data:image/png;base64,AA' },
      { type: 'tab_step', call: { kind: 'read' }, output: 'page' },
    );
    expect(agents(state)[0].parts.map((p) => p.kind)).toEqual(['steps', 'picture']);
    expect(steps(state).map((s) => s.kind)).toEqual(['tab_picture', 'tab_read']);
  });
});

describe('the checklist tool name', () => {
  it.each([
    ['update_checklist', true],
    ['mcp__dovrel__update_checklist', true],
    ['dovrel/update_checklist', true],
    ['@dovrel/update_checklist', true],
    ['Call update_checklist now', true],
    ['mcp__other__update_checklist', false],
    ['update_checklists', false],
    ['my_update_checklist', false],
    ['other/update_checklist', true],
  ])('%s → %s', (title, named) => expect(isChecklistTool(title)).toBe(named));
});

describe('steps', () => {
  it('copies the fields of a tool update and stamps the end', () => {
    const state = fold(
      prompt('a'),
      call('c1'),
      { type: 'tool_update', id: 'c1', output: 'line', exit_code: '0' },
      { type: 'tool_update', id: 'c1', output: null, exit_code: null, diffs: [], locations: [] },
      done('c1', { title: 'npm test', target: 'npm test' }),
    );
    const [step] = steps(state);
    expect(step).toMatchObject({ status: 'completed', output: 'line', exitCode: 0, title: 'npm test', target: 'npm test' });
    expect(step.endedAt).toBe(events(...Array(5).fill(prompt('')))[4].created_at);
    expect(state.commands).toEqual([step]);
  });

  it('ignores an update for an unknown step', () => {
    const state = fold(prompt('a'), call('c1'), done('nope', { output: 'x' }));
    expect(steps(state)[0]).toMatchObject({ status: 'pending', output: null });
  });

  it('an update for an unknown step right after a prompt opens no empty message', () => {
    expect(shape(fold(prompt('a'), done('nope', { output: 'x' })).items)).toEqual(['prompt:a']);
  });

  it('the same call told twice is one step, which its update finishes', () => {
    const state = fold(prompt('a'), call('c1'), call('c1', 'execute', 'run it'), done('c1'));
    expect(steps(state).map((s) => [s.id, s.title, s.status])).toEqual([['c1', 'run it', 'completed']]);
    expect(state.commands).toHaveLength(1);
  });

  it('a call id used again after its step finished is a new step', () => {
    const state = fold(prompt('a'), call('c1'), done('c1'), prompt('b'), call('c1'), done('c1'));
    expect(steps(state).map((s) => s.status)).toEqual(['completed', 'completed']);
  });

  const ends: { name: string; end: Update[] }[] = [
    { name: 'a new prompt', end: [prompt('b')] },
    { name: 'a stop', end: [{ type: 'stopped' }] },
    { name: 'a failure', end: [{ type: 'state', state: 'failed', detail: 'gone' }] },
    { name: 'the end', end: [{ type: 'state', state: 'ended' }] },
  ];
  it.each(ends)('$name closes the steps the turn left open', ({ end }) => {
    const state = fold(prompt('a'), call('c1'), call('c2'), done('c2'), ...end);
    expect(steps(state).map((s) => s.status)).toEqual(['failed', 'completed']);
    expect(steps(state)[0].endedAt).not.toBeNull();
  });

  it('an ended record closes open steps too', () => {
    const state = fold(prompt('a'), call('c1'));
    applyRecordState(state, 'ended');
    expect(steps(state)[0].status).toBe('failed');
  });

  it('lists run_with_secrets steps as commands whatever their kind', () => {
    const state = fold(prompt('a'), call('c1', 'other', 'mcp__dovrel__run_with_secrets'), call('c2', 'read', 'read a'));
    expect(state.commands.map((s) => s.id)).toEqual(['c1']);
  });
});

describe('permission requests', () => {
  const cases: { name: string; updates: Update[]; where: string }[] = [
    { name: 'named step', updates: [prompt('a'), call('c1'), call('c2'), ask('r1', 'c1')], where: 'step:c1' },
    { name: 'unknown tool_call_id: the last non-thinking step', updates: [prompt('a'), call('c1'), think('hm'), ask('r1', 'zz')], where: 'step:c1' },
    { name: 'no step at all: stands alone', updates: [prompt('a'), say('x'), ask('r1', null)], where: 'part' },
    { name: 'only thinking steps: stands alone', updates: [prompt('a'), think('hm'), ask('r1', null)], where: 'part' },
    { name: 'unknown tool_call_id after agent text: the last step still', updates: [prompt('a'), call('c1'), say('Now the edit.'), ask('r1', 'zz')], where: 'step:c1' },
  ];
  it.each(cases)('$name', ({ updates, where }) => {
    const state = fold(...updates);
    const onStep = steps(state).find((s) => s.ask);
    const alone = agents(state).flatMap((a) => a.parts).find((p) => p.kind === 'ask');
    expect(onStep ? `step:${onStep.id}` : alone ? 'part' : 'nowhere').toBe(where);
  });

  it('an answer restarts the clock of the unfinished last command', () => {
    const list = events(prompt('a'), call('c1'), ask('r1', 'c1'), { type: 'permission_resolved', request_id: 'r1', option_id: 'yes' });
    const state = foldEvents(list);
    const [step] = steps(state);
    expect(step.ask).toMatchObject({ answer: 'yes', answeredAt: list[3].created_at });
    expect(step.startedAt).toBe(list[3].created_at);
  });

  it('an answer for an unknown request changes nothing', () => {
    const list = events(prompt('a'), call('c1'), { type: 'permission_resolved', request_id: 'zz', option_id: 'yes' });
    expect(steps(foldEvents(list))[0].startedAt).toBe(list[1].created_at);
  });

  it('ending with an open ask leaves it "not answered" and ends open secret requests', () => {
    const state = fold(
      prompt('a'),
      call('c1'),
      ask('r1', 'c1'),
      { type: 'secrets_asked', request_id: 's1', environment: 'prod', names: ['KEY'], every: false },
      { type: 'state', state: 'ended' },
    );
    expect(steps(state)[0].ask?.answer).toBeNull();
    expect(state.secrets[0].state).toBe('ended');
  });

  it('an ask raised after the end is settled too, and a late answer still lands', () => {
    const state = fold(prompt('a'), { type: 'state', state: 'failed', detail: 'gone' }, call('c1'), ask('r1', 'c1'));
    expect(steps(state)[0].ask?.answer).toBeNull();
    applyEvent(state, { seq: 99, created_at: '2026-01-05T11:00:00Z', update: { type: 'permission_resolved', request_id: 'r1', option_id: 'no' } });
    expect(steps(state)[0].ask?.answer).toBe('no');
    expect(state.failure).toBe('gone');
  });

  it('an ended record settles open asks even without a state event', () => {
    const state = fold(prompt('a'), call('c1'), ask('r1', 'c1'));
    applyRecordState(state, 'idle');
    expect(steps(state)[0].ask?.answer).toBeUndefined();
    applyRecordState(state, 'ended');
    expect(steps(state)[0].ask?.answer).toBeNull();
  });

  it('a live session keeps its ask open', () => {
    expect(steps(fold(prompt('a'), call('c1'), ask('r1', 'c1'), { type: 'state', state: 'idle' }))[0].ask?.answer).toBeUndefined();
  });
});

describe('report drafts', () => {
  const reports = (state: FoldState) =>
    agents(state).flatMap((a) => a.parts.flatMap((p) => (p.kind === 'report' ? [p.draft] : [])));
  it('keeps only the second of two drafts', () => {
    const state = fold(prompt('a'), { type: 'report_draft', title: 'one' }, prompt('b'), { type: 'report_draft', title: 'two' });
    expect(reports(state).map((r) => r.title)).toEqual(['two']);
    expect(agents(state)[0].parts).toEqual([]);
  });
  it('ignores a draft after the report was posted', () => {
    const state = fold(prompt('a'), { type: 'report_draft', title: 'one' }, { type: 'report_posted', report_id: 'R1', title: 'Final' }, { type: 'report_draft', title: 'late' });
    expect(reports(state)).toEqual([expect.objectContaining({ title: 'Final', posted: true, reportId: 'R1' })]);
  });
});

describe('proposals, secrets and coordinator cards', () => {
  it('follows proposals by id and ignores unknown ids', () => {
    const state = fold(
      prompt('a'),
      { type: 'proposed_decision', id: 'd1', text: 'Use tabs' },
      { type: 'proposed_memory', id: 'm1', text: 'Remember' },
      { type: 'decision_saved', proposal_id: 'd1', text: 'Use tabs, always' },
      { type: 'memory_sent', proposal_id: 'm1' },
      { type: 'proposal_declined', proposal_id: 'zz' },
    );
    const parts = agents(state)[0].parts;
    expect(parts[0]).toMatchObject({ kind: 'decision', proposal: { saved: 'Use tabs, always', declined: false } });
    expect(parts[1]).toMatchObject({ kind: 'memory', proposal: { sent: true } });
  });
  it('answers secret requests', () => {
    const state = fold(
      prompt('a'),
      { type: 'secrets_asked', request_id: 's1', environment: 'prod', names: ['A'], every: true, command: 'deploy' },
      { type: 'secrets_answered', request_id: 's1', state: 'approved', by: { id: 'u2', display_name: 'Ana B' }, why: null },
      { type: 'state', state: 'ended' },
    );
    expect(state.secrets[0]).toMatchObject({ state: 'approved', by: { display_name: 'Ana B' }, every: true, command: 'deploy' });
  });
  it('routes words, answers cards by id and keeps other cards as parts', () => {
    const state = fold(
      prompt('a'),
      { type: 'coordinator', card: { kind: 'routed', words: 'from the talk' } },
      { type: 'coordinator', card: { kind: 'which', id: 'w1', options: [] } },
      { type: 'coordinator', card: { kind: 'answered', id: 'w1', picked: 's9' } },
      { type: 'coordinator', card: { kind: 'note', text: 'n' } },
    );
    const item = agents(state)[0];
    expect(item.routed).toEqual(['from the talk']);
    expect(item.parts).toEqual([
      expect.objectContaining({ kind: 'coord', card: expect.objectContaining({ id: 'w1' }), answer: expect.objectContaining({ picked: 's9' }) }),
      expect.objectContaining({ kind: 'coord', answer: null }),
    ]);
  });
});

describe('last steps', () => {
  it('gives the last non-thinking steps, oldest first, across items', () => {
    const state = fold(prompt('a'), call('c1'), call('c2'), prompt('b'), think('t'), call('c3'), say('x'), call('c4'), call('c5'));
    expect(lastSteps(state, 4).map((s) => s.id)).toEqual(['c2', 'c3', 'c4', 'c5']);
    expect(lastSteps(fold(prompt('a')), 4)).toEqual([]);
  });
});

describe('checklist', () => {
  it('times each entry when first seen done and drops an empty plan', () => {
    const list = events(
      { type: 'plan', entries: [{ content: 'A', status: 'in_progress' }, { content: 'B', status: 'pending' }] },
      { type: 'plan', entries: [{ content: 'A', status: 'completed' }, { content: 'B', status: 'in_progress' }] },
      { type: 'plan', entries: [{ content: 'A', status: 'completed' }, { content: 'B', status: 'completed' }] },
    );
    const state = foldEvents(list);
    expect(state.checklist?.doneAt).toEqual({ A: list[1].created_at, B: list[2].created_at });
    applyEvent(state, { seq: 9, created_at: '2026-01-05T12:00:00Z', update: { type: 'plan', entries: [] } });
    expect(state.checklist).toBeNull();
  });
});

describe('browser record', () => {
  it('builds lines, grants and the running action line', () => {
    const state = fold(
      prompt('a'),
      { type: 'tab_asked', request_id: 't1', site: 'example.com' },
      { type: 'tab_answered', request_id: 't1', grant: 'session', why: null },
      { type: 'tab_step', call: { kind: 'open', url: 'https://example.com/a' }, output: 'ok' },
      { type: 'tab_step', call: { kind: 'picture' }, picture: 'data:image/png;base64,AA' },
      { type: 'tab_step', call: { kind: 'click', target: 'Buy' }, refused: 'Not on checkout pages' },
      { type: 'tab_released', by_owner: true },
    );
    const record = state.browser;
    expect(record).toMatchObject({ site: 'example.com', grant: 'session', inUse: false, picture: 'data:image/png;base64,AA' });
    expect(record?.lines.map((l) => [l.dot, `${l.bold}|${l.rest}`])).toEqual([
      ['amber', 'Asked to use a tab|on example.com'],
      ['ok', 'You allowed it|for this session'],
      [null, '3 actions, 1 picture kept|'],
      [null, 'You stopped it|'],
    ]);
    expect(steps(state).map((s) => [s.kind, s.title, s.status])).toEqual([
      ['tab_open', 'Open example.com/a', 'completed'],
      ['tab_picture', 'Keep a picture of the page', 'completed'],
      ['tab_click', 'Click Buy', 'failed'],
    ]);
    expect(steps(state)[2].output).toBe('Not on checkout pages');
    const tab = agents(state)[0].parts.find((p) => p.kind === 'tab');
    expect(tab).toMatchObject({ grant: 'session' });
    expect(agents(state)[0].parts.find((p) => p.kind === 'picture')).toMatchObject({ where: 'example.com/a' });
  });
  it('a refusal reads "Not allowed" in red and a shared tab is in use', () => {
    const refused = fold({ type: 'tab_asked', request_id: 't1', site: 's' }, { type: 'tab_answered', request_id: 't1', grant: null, why: 'Not now' });
    expect(refused.browser?.lines[1]).toEqual({ dot: 'red', icon: 'x', bold: 'Not allowed', rest: 'Not now' });
    expect(refused.browser?.inUse).toBe(false);
    const shared = fold({ type: 'tab_shared', site: 'docs.dev' }, { type: 'tab_released', by_owner: false });
    expect(shared.browser?.lines.map((l) => l.bold)).toEqual(['You shared a tab', 'Stopped using the tab']);
    expect(shared.browser?.grant).toBe('session');
  });
});

describe('agent settings', () => {
  const usage = { type: 'context_usage', used: '1200', size: 200000, cost: { amount: 0.5, currency: 'USD' } };
  const share = { type: 'context_share', percent: 42 };
  it.each([
    { name: 'usage after share replaces the share', updates: [share, usage], usage: { used: 1200, size: 200000 }, share: null },
    { name: 'share after usage replaces the usage', updates: [usage, share], usage: null, share: 42 },
  ])('$name', ({ updates, usage: u, share: s }) => {
    const state = fold(...updates);
    expect(state.settings.usage).toEqual(u);
    expect(state.settings.share).toBe(s);
    expect(state.settings.cost).toEqual({ amount: 0.5, currency: 'USD' });
  });
  it('sorts options by category and keeps the last command list', () => {
    const state = fold(
      {
        type: 'agent_options',
        options: [
          { id: 'model', name: 'Model', category: 'model', current: 'm2', choices: [{ value: 'm2', name: 'Big (new)' }] },
          { id: 'effort', name: 'Effort', category: 'thought_level', current: 'high', choices: [] },
          { id: 'mode', name: 'Mode', category: 'mode', current: 'ask', choices: [] },
          { id: 'web', name: 'Web', category: 'other', current: 'true', switch: true },
        ],
      },
      { type: 'agent_commands', commands: [{ name: 'compact', description: 'Shorten' }] },
      { type: 'agent_commands', commands: [{ name: 'review', description: 'Review' }] },
    );
    expect(state.settings.model?.id).toBe('model');
    expect(state.settings.thinking?.id).toBe('effort');
    expect(state.settings.mode?.id).toBe('mode');
    expect(state.settings.extras.map((o) => o.id)).toEqual(['effort', 'web']);
    expect(state.settings.commands.map((c) => c.name)).toEqual(['review']);
  });
});

describe('incremental use', () => {
  it('drops events at or below the last seq', () => {
    const state = createFold();
    const [a, b] = events(prompt('a'), say('x'));
    expect(appendEvent(state, a)).toBe(true);
    expect(appendEvent(state, b)).toBe(true);
    expect(appendEvent(state, b)).toBe(false);
    expect(appendEvent(state, a)).toBe(false);
    expect(shape(state.items)).toEqual(['prompt:a', 'agent[text]']);
  });

  it('raises only the changed item\'s rev', () => {
    const state = fold(prompt('a'), say('x'), prompt('b'), say('y'));
    const [first, , , last] = state.items;
    const before = first.rev;
    applyEvent(state, { seq: 5, created_at: '2026-01-05T10:01:00Z', update: say('z') });
    expect(first.rev).toBe(before);
    expect(last.rev).toBe(state.version);
  });
});
