import { describe, expect, it } from 'vitest';
import { aSession } from '../model/fixtures.ts';
import { clockTime } from '../../../core/format/index.ts';
import type { SessionRecord } from '../model/types.ts';
import { markWords, maskedPieces, stepDetail } from './detail.ts';
import {
  afterLines,
  askedFromLine,
  carriedOnFrom,
  checklistView,
  earlierSessionName,
  endBar,
  followsEnd,
  headerPill,
  pageContext,
  startLine,
  taskCardText,
} from './frame.ts';
import type { Step } from './types.ts';
import type { Viewer } from './who.ts';

const owner = { id: 'u1', display_name: 'Mia Long' };
const mine: Viewer = { meId: 'u1', owner };
const theirs: Viewer = { meId: 'u2', owner };
const NOW = new Date(2026, 0, 7, 12, 0).getTime();

const session = (fields: Partial<SessionRecord> = {}): SessionRecord =>
  aSession({
    project_id: 'p',
    title: 'Fix login',
    owner,
    agent: 'codex',
    machine: { id: 'm', name: 'Box', online: true },
    branch: 'dore/login',
    created_at: new Date(2026, 0, 7, 9, 5).toISOString(),
    updated_at: new Date(2026, 0, 7, 11, 0).toISOString(),
    ...fields,
  });

describe('page frame', () => {
  it.each([
    [{ state: 'ended', branch_state: 'merged', watch: { number: 3, state: 'merged' } }, 'Merged', null],
    [{ state: 'running', watch: { number: 3, state: 'watching' } }, 'Watching #3', 'Fixes failed checks, review asks and conflicts'],
    [{ state: 'idle', watch: { number: 3, state: 'asked' } }, 'Watching #3', 'Its rounds of fixes are used: it asks you'],
    [{ state: 'machine_offline', watch: { number: 3, state: 'waiting' } }, 'Machine offline', null],
    [{ state: 'running', watch: { number: 3, state: 'stopped' } }, 'Running', null],
  ])('header pill %j', (fields, label, tip) => expect(headerPill(session(fields as Partial<SessionRecord>))).toMatchObject({ label, tip }));

  it('writes the start line', () => {
    const at = clockTime(session().created_at);
    expect(startLine(session(), mine, false, null, NOW)).toBe(`You started this session on Box, on the branch dore/login \u00b7 ${at}`);
    expect(startLine(session({ task: { number: 2, key: 'APP-2', title: 't' }, machine: null }), theirs, true, null, NOW)).toBe(
      `Dovrel Dore started this session for Mia on a removed machine from APP-2, on the branch dore/login \u00b7 ${at}`,
    );
    expect(startLine(session({ picked_up: 's0' }), mine, false, { startedAt: new Date(2026, 0, 6, 8).toISOString() }, NOW)).toBe(
      `You started this session on Box. It picks up dore/login where yesterday\u2019s session left it \u00b7 ${at}`,
    );
  });
  it.each([
    [new Date(2026, 0, 7, 1), 'today\u2019s session'],
    [new Date(2026, 0, 6, 23), 'yesterday\u2019s session'],
    [new Date(2026, 0, 3, 10), 'Saturday\u2019s session'],
    [new Date(2025, 11, 20, 10), 'the session of Dec 20'],
  ])('earlier session %s', (at, name) => expect(earlierSessionName(at.toISOString(), NOW)).toBe(name));

  it('summarises the earlier session', () => {
    const at = new Date(2026, 0, 6, 15, 30).toISOString();
    expect(carriedOnFrom({ title: 'Old', failed: true, failure: 'npm broke, so it stopped', at, messages: 1, steps: 4, answered: true })).toEqual({
      title: 'Carried on from Old',
      summary: `Stopped at ${clockTime(at)}. Npm broke. The agent read it first: 1 message, 4 steps, its answer.`,
    });
    expect(carriedOnFrom({ title: null, failed: false, failure: null, at, messages: 2, steps: 1, answered: false }).summary).toBe(
      `Ended at ${clockTime(at)}. The agent read it first: 2 messages, 1 step.`,
    );
  });
  it('strips the task description and the browser address', () => {
    expect(taskCardText('# Title\n![shot](a.png) **Bold** and [link](x) `code`\n- item')).toBe('Title Bold and link code item');
    expect(taskCardText('x'.repeat(300))).toBe(`${'x'.repeat(260)}\u2026`);
    expect(askedFromLine({ title: 'Docs', url: 'https://example.com/a/b?q=1' })).toBe('Asked from the browser about Docs, example.com/a/b');
  });
  it('writes the lines after the conversation', () => {
    const s = session({ state: 'failed', branch_state: 'merged', merged_commit: 'abcdef123', continued_in: 's2' });
    const lines = afterLines(s, theirs, { failure: 'Out of tokens', failureAt: s.updated_at }, null);
    expect(lines).toEqual([
      `Stopped at ${clockTime(s.updated_at)}. Out of tokens.`,
      `Merged into main as abcdef1 \u00b7 ${clockTime(s.updated_at)}`,
      `Mia carried this session on in a new one on Box. Its agent read this conversation first. \u00b7 ${clockTime(s.updated_at)}`,
    ]);
    expect(afterLines(session({ state: 'machine_offline', machine: null }), mine, { failure: null, failureAt: null }, null)).toEqual([
      'The machine is offline. The session is paused and picks up where it stopped when the machine is back.',
    ]);
  });
  it.each([
    [{ state: 'running' }, null, { kind: 'composer' }],
    [{ state: 'mystery' }, null, { kind: 'composer' }],
    [{ state: 'ended', continued_in: 's2', branch_state: 'merged' }, 'Next', { kind: 'continued', title: 'Carried on in Next.', detail: 'The branch dore/login moved there as it was left.' }],
    [{ state: 'ended', continued_in: 's2' }, null, { title: 'Carried on in a new session.' }],
    [{ state: 'ended', branch_state: 'merged', merged_commit: 'abcdef123', base: null }, null, { kind: 'merged', title: 'Merged into its base as abcdef1.', copyCommit: 'abcdef123' }],
    [{ state: 'failed', branch_state: 'merged' }, null, { title: 'Merged into main.', copyCommit: null }],
    [{ state: 'ended', branch_state: 'discarded' }, null, { kind: 'thrown-away', detail: 'The branch dore/login is gone, so this session is not continued. The conversation stays.' }],
    [{ state: 'failed' }, null, { kind: 'ended', title: 'This session has ended.', detail: 'The conversation and the branch dore/login are as it left them.' }],
  ])('end bar %j', (fields, newer, bar) => expect(endBar(session(fields as Partial<SessionRecord>), newer)).toMatchObject(bar));

  it('pins the checklist; an entry is "now" only while the agent is on its turn', () => {
    const checklist = {
      entries: [
        { content: 'A', status: 'completed' },
        { content: 'B', status: 'in_progress' },
        { content: 'C', status: 'pending' },
      ],
      doneAt: { A: 'T1' },
    };
    const view = checklistView(checklist);
    expect(view?.count).toBe('1 of 3');
    expect(view?.entries.map((e) => [e.state, e.doneAt])).toEqual([['done', 'T1'], ['now', null], ['todo', null]]);
    expect(checklistView(checklist, false)?.entries.map((e) => e.state)).toEqual(['done', 'todo', 'todo']);
    expect(checklistView(null)).toBeNull();
  });
  it('follows the end within 40 px', () => {
    expect(followsEnd(560, 400, 1000)).toBe(true);
    expect(followsEnd(559, 400, 1000)).toBe(false);
  });
  it('announces the page context', () => {
    expect(pageContext(session({ task: { number: 2, key: 'APP-2', title: 't' } }))).toEqual({
      icon: 'term',
      chip: 'APP-2',
      title: 'Fix login',
      description: 'the session "Fix login" on APP-2 (id s1)',
    });
  });
});

describe('step details', () => {
  const step = (fields: Partial<Step>): Step => ({
    id: 's', title: '', kind: 'other', status: 'completed', output: null, target: null, locations: [], diffs: [], exitCode: null,
    startedAt: '', endedAt: null, ...fields,
  });
  it('shows commands with their output, cut at 400 lines', () => {
    const detail = stepDetail(step({ kind: 'execute', target: 'npm test', output: Array.from({ length: 450 }, (_, i) => `l${i}`).join('\n') }));
    expect(detail).toMatchObject({ kind: 'command', command: '$ npm test' });
    expect(detail?.kind === 'command' && detail.lines.length).toBe(400);
  });
  it('heads a file text by its name and numbers from the first location', () => {
    const detail = stepDetail(step({ kind: 'read', locations: [{ path: 'a.ts', line: 10 }], output: '<file name="a.ts"><content>x\ny\nz</content></file>' }));
    expect(detail).toEqual({ kind: 'code', heading: 'a.ts, lines 10 to 12', firstLine: 10, lines: ['x', 'y', 'z'] });
    expect(stepDetail(step({ kind: 'read', output: '<file path="b.ts"><content>only</content></file>' }))).toMatchObject({ heading: 'b.ts, line 1' });
  });
  it('shows a search by files with the searched words', () => {
    expect(stepDetail(step({ kind: 'search', target: '"foo"', output: 'a.ts:3:Foo()' }))).toEqual({
      kind: 'search',
      files: [{ path: 'a.ts', lines: [{ line: 3, text: 'Foo()' }] }],
      words: 'foo',
    });
    expect(markWords('Foo and foo', 'foo')).toEqual([
      { text: 'Foo', mark: true },
      { text: ' and ', mark: false },
      { text: 'foo', mark: true },
    ]);
  });
  it('masks runs of eight asterisks', () => {
    expect(maskedPieces('KEY=******** ok')).toEqual([
      { text: 'KEY=', masked: false },
      { text: '********', masked: true },
      { text: ' ok', masked: false },
    ]);
  });
});
