import { describe, expect, it } from 'vitest';
import { failureSentence, durationText, messageBlocks, renamedLine, stoppedLine, workedToggle, continuedPromptNote } from './layout.ts';
import { lineDiffCounts, changeCountText } from './line-diff.ts';
import { newsText, pullNewsLine } from './pull-news.ts';
import { fileText, searchFiles, searchSummary } from './search.ts';
import { stepIcon, stepOutcome, stepTarget, stepVerb, stepsHeader } from './steps.ts';
import type { AgentItem, Ask, Step } from './types.ts';
import type { Viewer } from './who.ts';

const mine: Viewer = { meId: 'u1', owner: { id: 'u1', display_name: 'Mia Long' } };
const theirs: Viewer = { meId: 'u2', owner: { id: 'u1', display_name: 'Mia Long' } };

function step(fields: Partial<Step>): Step {
  return {
    id: 's',
    title: '',
    kind: 'other',
    status: 'completed',
    output: null,
    target: null,
    locations: [],
    diffs: [],
    exitCode: null,
    startedAt: '2026-01-05T10:00:00Z',
    endedAt: null,
    ...fields,
  };
}

const options = [
  { id: 'yes', name: 'Allow', kind: 'allow_once' },
  { id: 'no', name: 'Deny', kind: 'reject_once' },
];
const answered = (answer: string | null | undefined): Ask => ({ requestId: 'r', title: 't', options, diffs: [], askedAt: '', answer });

describe('verbs and icons', () => {
  it.each([
    ['execute', 'npm test', 'Run', 'term'],
    ['other', 'mcp__dovrel__run_with_secrets', 'Run', 'key'],
    ['edit', '', 'Edit', 'pencil'],
    ['read', '', 'Read', 'file'],
    ['search', '', 'Find', 'search'],
    ['delete', '', 'Delete', 'trash'],
    ['move', '', 'Move', 'arrow'],
    ['fetch', '', 'Fetch', 'globe'],
    ['tab_open', '', 'Open', 'globe'],
    ['tab_read', '', 'Read', 'eye'],
    ['tab_click', '', 'Click', 'cursor'],
    ['tab_type', '', 'Type', 'pencil'],
    ['tab_picture', '', 'Keep', 'image'],
    ['mystery', '', 'Use', 'zap'],
  ])('%s %s → %s, %s', (kind, title, verb, icon) => {
    expect(stepVerb({ kind, title })).toBe(verb);
    expect(stepIcon({ kind, title })).toBe(icon);
  });
});

describe('step targets', () => {
  it.each([
    [{ kind: 'read', locations: [{ path: 'file:///repo/a.ts', line: 3 }], target: 'ignored' }, '/repo/a.ts:3', null],
    [{ kind: 'edit', locations: [{ path: 'src/b.ts', line: null }] }, 'src/b.ts', null],
    [{ kind: 'execute', target: 'npm test', locations: [{ path: 'x', line: 1 }] }, 'npm test', null],
    [{ kind: 'edit', diffs: [{ path: 'c.ts', old_text: null, new_text: '' }] }, 'c.ts', null],
    [{ kind: 'fetch', locations: [{ path: 'file://d.md', line: 2 }] }, 'd.md:2', null],
    [{ kind: 'execute', title: 'Run `npm ci`' }, 'npm ci', null],
    [{ kind: 'execute', title: 'running things' }, 'running things', null],
    [{ kind: 'search', target: '"useState" in src/' }, '"useState"', 'in src/'],
    [{ kind: 'search', target: '"useState"' }, '"useState"', 'in the repository'],
    [{ kind: 'search', title: 'Find `"TODO" in lib`' }, '"TODO"', 'in lib'],
  ])('%j → %s', (fields, text, place) => {
    expect(stepTarget(step(fields as Partial<Step>))).toEqual({ text, place });
  });
});

describe('step outcomes', () => {
  const diff = { path: 'a', old_text: 'a\nb\nc\n', new_text: 'a\nB\nc\nd\n' };
  it.each([
    ['failed', { status: 'failed' }, mine, 'failed', true],
    ['failed with code', { status: 'failed', exitCode: 2 }, mine, 'failed, exit 2', true],
    ['unfinished', { status: 'in_progress' }, mine, 'running', false],
    ['short output', { kind: 'execute', exitCode: 0, output: 'ok\n' }, mine, 'ok', false],
    ['long output', { kind: 'execute', exitCode: 0, output: 'x'.repeat(25) }, mine, 'exit 0', false],
    ['two lines', { kind: 'execute', exitCode: 0, output: 'a\nb' }, mine, 'exit 0', false],
    ['non-zero exit', { kind: 'execute', exitCode: 1, output: 'ok' }, mine, 'exit 1', true],
    ['command without code', { kind: 'execute', output: 'ok' }, mine, 'done', false],
    ['tab open', { kind: 'tab_open' }, mine, 'your browser', false],
    ['tab picture', { kind: 'tab_picture' }, mine, 'kept', false],
    ['tab read', { kind: 'tab_read', output: 'Title of page' }, mine, 'Title of page', false],
    ['edit', { kind: 'edit', diffs: [diff] }, mine, '+2 \u22121', false],
    ['edit adding only', { kind: 'edit', diffs: [{ path: 'n', old_text: null, new_text: 'x\ny' }] }, mine, '+2', false],
    ['read', { kind: 'read', output: 'a\nb\nc\n' }, mine, '3 lines', false],
    ['read one line', { kind: 'read', output: '<file path="a.ts"><content>\nonly\n</content></file>' }, mine, '1 line', false],
    ['search no matches', { kind: 'search', output: 'No matches found.' }, mine, 'no matches', false],
    ['search grep lines', { kind: 'search', output: 'a.ts:3:x\nb.ts:9-y' }, mine, '2 files', false],
    ['search summary', { kind: 'search', output: '12:foo' }, mine, 'done', false],
    ['open ask', { status: 'pending', ask: answered(undefined) }, mine, 'Asks you', false],
    ['open ask, another reader', { status: 'pending', ask: answered(undefined) }, theirs, 'Asks Mia', false],
    ['allowed', { kind: 'execute', exitCode: 0, output: 'ok', ask: answered('yes') }, mine, 'You allowed it \u00b7 ok', false],
    ['refused', { status: 'failed', ask: answered('no') }, theirs, 'Mia said no, not run', false],
    ['ended unanswered', { status: 'pending', ask: answered(null) }, mine, 'Not answered, not run', false],
  ])('%s', (_name, fields, viewer, text, fail) => {
    const outcome = stepOutcome(step(fields as Partial<Step>), viewer);
    expect(outcome.text).toBe(text);
    expect(outcome.fail).toBe(fail);
  });
  it('shows a spinner only while running', () => {
    expect(stepOutcome(step({ status: 'pending' }), mine).spinner).toBe(true);
    expect(stepOutcome(step({}), mine).spinner).toBe(false);
  });
});

describe('search summaries', () => {
  it.each([
    ['', 'no matches'],
    ['No matches found.', 'no matches'],
    ['no results', 'no matches'],
    ['NO FILES FOUND', 'no matches'],
    ['Nothing found.', 'no matches'],
    ['0 matches', 'no matches'],
    ['a.ts:3:x\nb.ts:9-y\na.ts:4:z', '3 matches in 2 files'],
    ['a.ts:3:x', '1 match in 1 file'],
    ['You searched for foo\n', 'no matches'],
    ['you searched for foo\nsrc/a.ts\n3:foo\n4-bar\nsrc/b.ts\n9:foo', '3 matches in 2 files'],
    ['3:foo\nsrc/a.ts', null],
    ['src/a.ts\nsrc/b.ts', null],
  ])('%j → %s', (output, summary) => expect(searchSummary(output)).toBe(summary));

  it('splits grep lines into files in order of first appearance', () => {
    expect(searchFiles('b.ts:9-y\na.ts:3:x\nb.ts:10:z')).toEqual([
      { path: 'b.ts', lines: [{ line: 9, text: 'y' }, { line: 10, text: 'z' }] },
      { path: 'a.ts', lines: [{ line: 3, text: 'x' }] },
    ]);
  });
  it('splits headed output and reuses a group for a name seen before', () => {
    expect(searchFiles('You searched for x\n a.ts \n1:x\nb.ts\n2-x\na.ts\n5:x')).toEqual([
      { path: 'a.ts', lines: [{ line: 1, text: 'x' }, { line: 5, text: 'x' }] },
      { path: 'b.ts', lines: [{ line: 2, text: 'x' }] },
    ]);
  });
  it.each([[''], ['you searched for x'], ['1:x\na.ts']])('%j does not split into files', (output) => {
    expect(searchFiles(output)).toBeNull();
  });
  it('unwraps file texts', () => {
    expect(fileText('<file name="a.ts" language="ts">\n<content>\nx\ny\n</content>\n</file>')).toEqual({ text: 'x\ny', name: 'a.ts' });
    expect(fileText('<file path="b.ts"><content>z</content></file>')).toEqual({ text: 'z', name: 'b.ts' });
    expect(fileText('plain')).toEqual({ text: 'plain', name: null });
  });
});

describe('line diff', () => {
  const lines = (n: number, tag = 'l') => Array.from({ length: n }, (_, i) => `${tag}${i}`).join('\n');
  it.each([
    ['same', 'a\nb', 'a\nb\n', 0, 0],
    ['missing old', null, 'a\nb', 2, 0],
    ['middle change', 'a\nb\nc', 'a\nx\nc', 1, 1],
    ['moved line', 'a\nb\nc\nd', 'b\nc\na\nd', 1, 1],
    ['everything removed', 'a\nb', '', 0, 2],
  ])('%s', (_name, before, after, added, removed) => {
    expect(lineDiffCounts(before, after)).toEqual({ added, removed });
  });
  it('counts a whole middle above 4,000,000 cells as removed and added', () => {
    // 2,100 x 2,100 lines share one line in the middle that the table would find; the cap skips it.
    const before = `${lines(1050, 'a')}\nshared\n${lines(1049, 'b')}`;
    const after = `${lines(1050, 'c')}\nshared\n${lines(1049, 'd')}`;
    expect(lineDiffCounts(before, after)).toEqual({ added: 2100, removed: 2100 });
    const small = `${lines(10, 'a')}\nshared\n${lines(10, 'b')}`;
    expect(lineDiffCounts(small, `${lines(10, 'c')}\nshared\n${lines(10, 'd')}`)).toEqual({ added: 20, removed: 20 });
  });
  it('reads at most 3,000 lines of each side', () => {
    expect(lineDiffCounts('', lines(3500))).toEqual({ added: 3000, removed: 0 });
  });
  it('writes the counts', () => {
    expect(changeCountText(3, 0)).toBe('+3');
    expect(changeCountText(3, 2)).toBe('+3 \u22122');
  });
});

describe('pull-request news lines', () => {
  it.each([
    [{ what: 'check_failed', name: 'lint' }, mine, 'Check lint failed on #7', true],
    [{ what: 'checks_passed', count: 1 }, mine, 'The check passed on #7', false],
    [{ what: 'checks_passed', count: 4 }, mine, 'All 4 checks passed on #7', false],
    [{ what: 'changes_asked', by: 'octo', text: 'fix it' }, mine, 'octo asked for changes on #7: \u201cfix it\u201d', false],
    [{ what: 'changes_asked', by: 'octo' }, mine, 'octo asked for changes on #7', false],
    [{ what: 'conflicts', base: 'main', files: ['a.ts'] }, mine, '#7 conflicts with main in a.ts', false],
    [{ what: 'conflicts', base: 'main', files: ['a', 'b'] }, mine, '#7 conflicts with main in 2 files', false],
    [{ what: 'conflicts', base: 'main' }, mine, '#7 conflicts with main, so GitHub cannot merge it', false],
    [{ what: 'merged', by: 'octo' }, mine, 'octo merged #7, and the session ended', false],
    [{ what: 'merged' }, mine, '#7 merged, and the session ended', false],
    [{ what: 'closed' }, mine, '#7 was closed without merging. It is not watched any more.', false],
    [{ what: 'asked', rounds: 3 }, theirs, '#7 used its 3 rounds of fixes. It stopped so it does not go round in circles, and asks Mia.', false],
    [{ what: 'waiting' }, mine, 'Box is off, so the fix for #7 waits until it is back.', false],
    [{ what: 'stopped' }, mine, 'You stopped watching #7.', false],
    [{ what: 'again', rounds: 3 }, theirs, 'Mia let it try 3 more on #7.', false],
    [{ what: 'odd' }, mine, '#7', false],
  ])('%j', (news, viewer, text, fail) => {
    const line = pullNewsLine(7, news, viewer, 'Box');
    expect(newsText(line)).toBe(text);
    expect(line.fail).toBe(fail);
    expect(line.segments.filter((s) => s.bold).map((s) => s.text)).toEqual(['#7']);
  });
  it('names "Its machine" when the machine is unknown', () => {
    expect(newsText(pullNewsLine(2, { what: 'waiting' }, mine, null))).toBe('Its machine is off, so the fix for #2 waits until it is back.');
  });
});

describe('conversation layout', () => {
  const item = (parts: AgentItem['parts'], from = '2026-01-05T10:00:00Z', to = from): AgentItem => ({ type: 'agent', seq: 1, rev: 0, from, to, parts, routed: [] });
  const think = step({ kind: 'think', output: 'hm' });
  const run = step({ kind: 'execute' });
  it('starts a new block when text follows a non-text part and hides thinking-only steps', () => {
    const blocks = messageBlocks(
      item([
        { kind: 'steps', steps: [think] },
        { kind: 'text', text: 'a', at: 'T1' },
        { kind: 'steps', steps: [run] },
        { kind: 'text', text: 'b', at: 'T2' },
        { kind: 'text', text: 'c', at: 'T3' },
        { kind: 'error', message: 'x', at: 'T4' },
      ]),
    );
    expect(blocks.map((b) => [b.at, b.texts.join('|'), b.cards.map((c) => c.kind).join(',')])).toEqual([
      ['T1', 'a', 'steps'],
      ['T2', 'b|c', 'error'],
    ]);
  });
  it('uses the item start for a block without text', () => {
    expect(messageBlocks(item([{ kind: 'steps', steps: [run] }]))[0].at).toBe('2026-01-05T10:00:00Z');
  });
  it.each([
    [true, true, 0, 'Working'],
    [false, true, 5000, 'Worked for 5s'],
    [true, false, 1999, 'Thought'],
    [false, false, 3_725_000, 'Worked for 1h 2m'],
  ])('toggle: live %s, working %s, %i ms → %s', (live, working, ms, label) => {
    const from = '2026-01-05T10:00:00.000Z';
    const to = new Date(Date.parse(from) + ms).toISOString();
    expect(workedToggle(item([{ kind: 'steps', steps: [think] }], from, to), live, working)).toEqual({ label, disabled: false });
  });
  it('disables the toggle without thinking texts', () => {
    expect(workedToggle(item([]), false, false).disabled).toBe(true);
  });
  it.each([
    [59_000, '59s'],
    [61_000, '1m 1s'],
    [3_600_000, '1h 0m'],
  ])('duration %i → %s', (ms, text) => expect(durationText(ms)).toBe(text));
  it('writes the fixed lines for the reader', () => {
    expect(renamedLine(mine, 'Old')).toBe('You renamed this session from "Old". Its agent keeps the name you gave it.');
    expect(renamedLine(theirs, 'Old')).toBe('Mia renamed this session from "Old". Its agent keeps the name they gave it.');
    expect(stoppedLine(theirs)).toBe('Mia stopped this turn. What it changed so far is kept.');
    expect(continuedPromptNote(mine, false)).toBe('Written by Dovrel Dore for you, when you pressed Continue');
    expect(continuedPromptNote(theirs, true)).toBe('Written by Dovrel Dore for Mia, to fix the pull request their ended session watched');
  });
  it('counts the steps header', () => {
    const asked = step({ kind: 'execute', ask: answered('yes') });
    expect(stepsHeader([think, run, asked, step({ kind: 'tab_read' })], mine, true)).toEqual(['3 steps so far', 'asked you once', '1 in your browser']);
    expect(stepsHeader([run, step({ title: 'run_with_secrets' })], theirs, false)).toEqual(['2 steps', 'secrets in use']);
    expect(stepsHeader([asked, asked, asked], theirs, false)[1]).toBe('asked Mia 3 times');
  });
  it.each([
    ['npm failed, so the build stopped', 'Npm failed.'],
    ['Out of memory. Try again', 'Out of memory.'],
    ['crashed!\nstack', 'Crashed.'],
    ['', 'The agent stopped with an error.'],
    [null, 'The agent stopped with an error.'],
  ])('failure sentence of %j', (detail, sentence) => expect(failureSentence(detail)).toBe(sentence));
});
