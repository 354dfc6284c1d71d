import { describe, expect, it } from 'vitest';
import { anchorOf } from './anchor.ts';
import { askForChangesAction, conflictTexts, mergeAction, mergeForm, mergeMessage, mergeNote, mergeResult, mayThrowAway, pullRequestAction, readOutcome, throwAwayTexts, type BranchState } from './actions.ts';
import { hunkHeading, newSide, parsePatch } from './patch.ts';
import { asksAgent, codeSpans, openCommentsText, readReview, resolvedSummary, threadsOf, writerOf } from './review.ts';
import { checkLabel, checksBetween, foldEvent, noEvents, readSession, type ReviewSession } from './session.ts';
import { filterFiles, shownNames } from './tree.ts';

const PATCH = [
  'diff --git a/src/new.ts b/src/new.ts',
  'new file mode 100644',
  'index 0000000..1111111',
  '--- /dev/null',
  '+++ b/src/new.ts',
  '@@ -0,0 +1,3 @@',
  '+one',
  '+two',
  '+three',
  'diff --git a/old.txt b/old.txt',
  'deleted file mode 100644',
  '--- a/old.txt',
  '+++ /dev/null',
  '@@ -5,2 +0,0 @@',
  '-gone',
  '-too',
  'diff --git a/README.md b/README.md',
  '--- a/README.md',
  '+++ b/README.md',
  '@@ -1,4 +1,5 @@ # Demo shop',
  '',
  ' keep',
  '-was',
  '+is',
  '+more',
  '',
  '\\ No newline at end of file',
  '',
].join('\n');

describe('the branch patch', () => {
  const files = parsePatch(PATCH);

  it('gives each file its path, status, counts and part of the patch', () => {
    expect(files.map((f) => [f.path, f.status, f.added, f.removed])).toEqual([
      ['src/new.ts', 'a', 3, 0],
      ['old.txt', 'd', 0, 2],
      ['README.md', 'm', 2, 1],
    ]);
    expect(files[1].patch).toBe(PATCH.split('\n').slice(9, 16).join('\n') + '\n');
  });

  it.each([
    [0, 0, '', 'line 1'],
    [0, 1, '', 'line 1'],
    [5, 0, '', 'line 5'],
    [3, 7, ' function go() {', 'function go() {, line 7'],
  ])('a hunk at -%i +%i with %j is headed %j', (o, n, text, heading) => {
    expect(hunkHeading(o, n, text)).toBe(heading);
  });

  it('heads hunks from their headers, as the file list shows them', () => {
    expect(files.map((f) => f.hunks[0].heading)).toEqual(['line 1', 'line 5', '# Demo shop, line 1']);
  });

  it('numbers lines per side; skips a leading empty line and "\\" lines; drops the empty line ending the last hunk', () => {
    const readme = files[2].hunks[0].lines;
    expect(readme.map((l) => [l.kind, l.text, l.oldNo, l.newNo])).toEqual([
      ['same', 'keep', 1, 1],
      ['del', 'was', 2, null],
      ['add', 'is', null, 2],
      ['add', 'more', null, 3],
      ['same', '', 3, 4],
    ]);
    expect([...newSide(files[0])]).toEqual([[1, 'one'], [2, 'two'], [3, 'three']]);
  });
});

describe('the file tree', () => {
  it('shows the last part of a path, or two when another file ends the same', () => {
    expect([...shownNames(['a/x.ts', 'b/x.ts', 'src/y.ts'])]).toEqual([
      ['a/x.ts', 'a/x.ts'],
      ['b/x.ts', 'b/x.ts'],
      ['src/y.ts', 'y.ts'],
    ]);
  });

  it('filters by a part of the path, in any case', () => {
    const files = [{ path: 'src/Cart.ts' }, { path: 'README.md' }];
    expect(filterFiles(files, 'cart')).toEqual([{ path: 'src/Cart.ts' }]);
    expect(filterFiles(files, '  ')).toEqual(files);
    expect(filterFiles(files, 'zzz')).toEqual([]);
  });
});

const comment = (over: Record<string, unknown>) => ({ id: 'c1', parent_id: null, path: 'a.ts', line: 3, body: 'Hm', created_at: '2026-12-18T10:00:00Z', ...over });

describe('comments and threads', () => {
  it.each([
    ['@claude fix it', true, true],
    ['please @claude fix it', true, true],
    ['mail a@b.com', true, false],
    ['just @ alone', true, false],
    ['@claude fix it', false, false],
    ['line\n@x', true, true],
  ])('%j with may_ask %s asks the agent: %s', (body, may, out) => {
    expect(asksAgent(body, may)).toBe(out);
  });

  it('builds threads in order and drops replies to an unknown comment', () => {
    const review = readReview({
      comments: [comment({}), comment({ id: 'c2', parent_id: 'c1' }), comment({ id: 'c3', parent_id: 'nope' }), { id: 'broken' }],
      viewed: ['a.ts', 3],
      may_ask: true,
    });
    expect(review.viewed).toEqual(['a.ts']);
    const threads = threadsOf(review.comments);
    expect(threads.map((t) => [t.root.id, t.replies.map((r) => r.id)])).toEqual([['c1', ['c2']]]);
  });

  it('names writers and sums up resolved threads', () => {
    const [person, agent, nobody] = readReview({
      comments: [
        comment({ author: { id: 'u', display_name: 'Robin Park' }, resolved_at: 'x', resolved_by: { id: 'u', display_name: 'Robin Park' } }),
        comment({ id: 'c2', parent_id: 'c1', agent: 'claude-code', agent_name: 'Claude Code' }),
        comment({ id: 'c3', parent_id: 'c1' }),
      ],
    }).comments;
    expect([writerOf(person, 'x'), writerOf(agent, 'x'), writerOf(nobody, 'x')]).toEqual(['Robin', 'Claude Code', 'Someone']);
    const [thread] = threadsOf([person, agent, nobody]);
    expect(resolvedSummary(thread)).toBe('Resolved by Robin · 3 comments: Hm');
    expect([openCommentsText(0), openCommentsText(1), openCommentsText(4)]).toEqual(['No open comment', '1 open comment', '4 open comments']);
  });

  it('shows `backtick` spans as code', () => {
    expect(codeSpans('use `x` and `y`.')).toEqual([
      { code: false, text: 'use ' },
      { code: true, text: 'x' },
      { code: false, text: ' and ' },
      { code: true, text: 'y' },
      { code: false, text: '.' },
    ]);
  });
});

describe('a thread on a range after the file changed', () => {
  const lines = (...texts: string[]) => new Map(texts.map((t, i) => [i + 1, t]));
  const on = { start_line: 2, line: 3, anchor: ['b', 'c'] };
  it.each([
    ['stays when its lines are where they were', lines('a', 'b', 'c', 'd'), { start_line: 2, line: 3 }],
    ['moves down with lines pushed by an insert above', lines('a', 'new', 'new', 'b', 'c'), { start_line: 4, line: 5 }],
    ['moves to the nearest copy', lines('b', 'c', 'x', 'x', 'x', 'x', 'b', 'c'), { start_line: 1, line: 2 }],
    ['is listed under the file when its lines were changed', lines('a', 'b', 'C'), null],
    ['is listed under the file when its lines are not on the new side', new Map([[10, 'b']]), null],
  ])('%s', (_, now, where) => {
    expect(anchorOf(on, now)).toEqual(where);
  });

  it('an older comment without its text keeps its line while that line is shown', () => {
    expect(anchorOf({ start_line: 3, line: 3, anchor: [] }, lines('a', 'b', 'c'))).toEqual({ start_line: 3, line: 3 });
    expect(anchorOf({ start_line: 9, line: 9, anchor: [] }, lines('a'))).toBeNull();
  });
});

const session = (over: Record<string, unknown> = {}): ReviewSession =>
  readSession({
    id: 's1', title: 'Faster checkout', state: 'idle', owner: { id: 'me', display_name: 'Robin Park' }, agent: 'claude-code', agent_name: 'Claude Code',
    machine: { id: 'm', name: 'Build box', online: true }, folder: '/srv/shop', branch: 'dore/faster', base: 'main', branch_state: 'open', task: null, ...over,
  });
const branch = (over: Partial<BranchState> = {}): BranchState => ({ ahead: 2, uncommitted_count: 0, base: 'main', base_folder: '/srv/shop', blocked: false, base_uncommitted: [], ...over });

describe('the ways out of a branch', () => {
  it.each([
    ['someone else', session(), 'you', 3, false, 'Only Robin can merge it'],
    ['merged', session({ branch_state: 'merged' }), 'me', 3, false, 'Merged into main already'],
    ['discarded', session({ branch_state: 'discarded' }), 'me', 3, false, 'Its work was thrown away'],
    ['offline', session({ machine: { id: 'm', name: 'Build box', online: false } }), 'me', 3, false, 'Build box is offline'],
    ['no machine', session({ machine: null }), 'me', 3, false, 'Its machine is offline'],
    ['active', session({ state: 'running' }), 'me', 3, false, 'Wait for the agent’s turn to end'],
    ['no files', session(), 'me', 0, false, 'Nothing changed on the branch yet'],
    ['ready', session(), 'me', 3, true, 'Merge dore/faster into main on Build box'],
    ['ready, no base', session({ base: null }), 'me', 3, true, 'Merge dore/faster into its base on Build box'],
  ])('merge when %s', (_, s, me, files, enabled, tip) => {
    expect(mergeAction(s, me, files)).toMatchObject({ enabled, tip });
  });

  it('merge is not shown for a thrown-away branch or a session without a folder', () => {
    expect(mergeAction(session({ branch_state: 'discarded' }), 'me', 1).shown).toBe(false);
    expect(mergeAction(session({ folder: '' }), 'me', 1).shown).toBe(false);
    expect(mergeAction(session({ branch_state: 'merged' }), 'me', 1).shown).toBe(true);
  });

  it.each([
    [session(), 'you', 2, 'Only Robin can ask the agent', false],
    [session({ state: 'ended' }), 'me', 2, 'This session has ended, so its agent cannot be asked', false],
    [session(), 'me', 0, 'There is no open comment to ask about', false],
    [session(), 'me', 1, 'Send the open comment to Claude Code', true],
    [session(), 'me', 3, 'Send the 3 open comments to Claude Code', true],
  ])('ask for changes (%#)', (s, me, open, tip, enabled) => {
    expect(askForChangesAction(s, me, open, 'Claude Code')).toMatchObject({ tip, enabled });
  });

  it('asks for a pull request only with changed files', () => {
    expect(pullRequestAction(session(), 'me', 0, 'Claude Code')).toMatchObject({ enabled: false, tip: 'Nothing changed on the branch yet' });
    expect(pullRequestAction(session(), 'me', 2, 'Claude Code')).toMatchObject({ enabled: true, tip: 'Claude Code pushes dore/faster and opens one with gh' });
  });

  it('offers throwing away to the owner of an open branch on an online machine', () => {
    expect([mayThrowAway(session(), 'me'), mayThrowAway(session(), 'you'), mayThrowAway(session({ branch_state: 'merged' }), 'me'), mayThrowAway(session({ machine: { id: 'm', name: 'B', online: false } }), 'me')]).toEqual([true, false, false, false]);
  });
});

describe('the merge dialog', () => {
  it('fills the form from the branch state', () => {
    const task = session({ task: { number: 4, key: 'STO-4', title: 'Speed up checkout' } });
    expect(mergeForm(task, branch({ uncommitted_count: 1 }), { added: 12, removed: 3 })).toMatchObject({
      title: 'Merge Faster checkout into main?',
      branch: 'dore/faster → main',
      changes: '2 commits, 1 file to commit',
      counts: '+12 −3',
      where: 'Build box, in /srv/shop',
      message: 'STO-4: Speed up checkout',
      messageHint: 'The task’s key and title, unless you change it.',
      squashOff: 'Off, main gets the branch’s 2 commits and a merge commit.',
      button: 'Merge into main',
    });
    expect(mergeForm(session(), branch({ ahead: 0 }), { added: 0, removed: 0 })).toMatchObject({ changes: 'No commits yet', message: 'Faster checkout', messageHint: 'The session’s name, unless you change it.' });
  });

  it('says the session ends first only when removing a live session', () => {
    expect(mergeNote(session(), 'main', true)).toBe('The session ends first. main moves on Build box only; push it from there, or open a pull request instead.');
    expect(mergeNote(session(), 'main', false)).toBe('main moves on Build box only; push it from there, or open a pull request instead.');
    expect(mergeNote(session({ state: 'ended' }), 'main', true)).toBe('main moves on Build box only; push it from there, or open a pull request instead.');
  });

  it('sends no message when it is left empty', () => {
    expect([mergeMessage('   '), mergeMessage('  Fix it ')]).toEqual([undefined, 'Fix it']);
  });

  it.each([
    [{ conflicts: ['a', 'b'], status: branch() }, { kind: 'conflicts', files: ['a', 'b'] }],
    [{ conflicts: [], status: branch({ blocked: true, base_uncommitted: ['x'] }) }, { kind: 'blocked' }],
    [{ conflicts: [], status: branch(), refused: 'No.' }, { kind: 'refused', text: 'No.' }],
    [{ conflicts: [], status: branch() }, { kind: 'refused', text: 'It did not merge.' }],
    [{ conflicts: [], status: branch(), commit: 'abcdef1234', removed: true }, { kind: 'merged', commit: 'abcdef1234', removed: true }],
  ])('an outcome shows its state (%#)', (outcome, shown) => {
    expect(mergeResult(readOutcome({ outcome }))).toMatchObject(shown);
  });

  it('asks the agent about the clashing files by name', () => {
    expect(conflictTexts('main', ['a', 'b']).prompt).toBe('Merge main into this branch, fix the clashes in these 2 files: a, b, run the tests, and tell me when it can merge.');
    expect(conflictTexts('main', ['a'])).toMatchObject({ lead: 'main has moved on, and 1 file clashes.', prompt: 'Merge main into this branch, fix the clashes in a, run the tests, and tell me when it can merge.' });
  });

  it('says what throwing away loses', () => {
    const task = session({ task: { number: 4, key: 'STO-4', title: 'T' } });
    expect(throwAwayTexts(task, branch({ ahead: 1, uncommitted_count: 2 }))).toMatchObject({
      lead: 'The branch dore/faster and its worktree on Build box are deleted, with 1 commit and 2 files nobody committed. It cannot be undone.',
      note: 'The conversation stays, and STO-4 keeps its state. The next session on it starts a new branch from main.',
    });
    expect(throwAwayTexts(session(), branch({ ahead: 0 }))).toMatchObject({ lead: 'The branch dore/faster and its worktree on Build box are deleted. It cannot be undone.', note: 'The conversation stays.' });
  });
});

describe('what the review follows in the session', () => {
  it('keeps the last changes, the newest review change and drafts with checks', () => {
    let s = noEvents();
    s = foldEvent(s, { seq: 1, update: { type: 'changes', patch: 'P1' } });
    s = foldEvent(s, { seq: 2, update: { type: 'review_changed' } });
    const before = s;
    s = foldEvent(s, { seq: 2, update: { type: 'review_changed' } });
    expect(s).toBe(before);
    s = foldEvent(s, { seq: 3, created_at: '2026-12-18T10:05:00Z', update: { type: 'report_draft', checks: [{ command: 'npm test', result: '12 passed', passed: true }] } });
    s = foldEvent(s, { seq: 4, created_at: '2026-12-18T10:06:00Z', update: { type: 'report_draft', checks: [] } });
    s = foldEvent(s, { seq: 5, update: { type: 'changes', patch: 'P2' } });
    expect(s).toMatchObject({ patch: 'P2', reviewSeq: 2 });
    expect(s.drafts).toHaveLength(1);
    expect(checksBetween(s.drafts, '2026-12-18T10:00:00Z', '2026-12-18T10:10:00Z')).toHaveLength(1);
    expect(checksBetween(s.drafts, '2026-12-18T10:05:00Z', '2026-12-18T10:10:00Z')).toEqual([]);
  });

  it.each([
    ['npm test', 'Tests'],
    ['cargo test', 'Tests'],
    ['npx eslint .', 'Lint'],
    ['npm run typecheck', 'Types'],
    ['make build', 'Build'],
    ['./check.sh', './check.sh'],
  ])('the check of %j reads %j', (command, label) => {
    expect(checkLabel({ command, result: 'ok', passed: true })).toBe(`${label} ok`);
  });
});

