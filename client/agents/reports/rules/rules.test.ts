import { describe, expect, it } from 'vitest';
import { changesLine, editSavable, postBody, postedLine, reportPill, taskLine } from './card.ts';
import { checksRow, decisionsRow, handoverFoot, handoverWhen, memoryRow, pullRow } from './handover.ts';
import { parseReport, parseReportDetail, type ReportPull } from './model.ts';
import { audienceWords, branchStat, costText, filesStat, githubCheck, postedWhen, splitSummary, testStat, workedMinutes } from './page.ts';

const check = (command: string, passed = true, result = '') => ({ command, result, passed, note: null });

describe('report card', () => {
  it('posting with an empty changelog line sends null, and keeps the draft checks', () => {
    const checks = [check('npm test')];
    expect(postBody({ title: ' T ', summary: 'S', kind: 'fixed', line: '   ' }, checks)).toEqual({ title: 'T', summary: 'S', changelog: null, checks });
    expect(postBody({ title: 'T', summary: 'S', kind: 'fixed', line: ' a fix ' }, null).changelog).toEqual({ kind: 'fixed', text: 'a fix' });
  });

  it.each([
    [{ title: 'T', summary: 'S', kind: 'changed', line: '' }, true],
    [{ title: ' ', summary: 'S', kind: 'changed', line: '' }, false],
    [{ title: 'T', summary: '\n', kind: 'changed', line: '' }, false],
  ])('an edit is savable %#', (edit, ok) => expect(editSavable(edit)).toBe(ok));

  it('pill, task and changes lines', () => {
    expect([reportPill(true, true), reportPill(false, true), reportPill(false, false)]).toEqual(['Posted', 'Editing', 'Not posted yet']);
    const task = { key: 'STO-4', title: 'Search' };
    expect([taskLine(task, false, false), taskLine(task, true, true), taskLine(task, true, false)]).toEqual(['STO-4 · Search, posting finishes it', 'STO-4 · Search, finished', 'STO-4 · Search']);
    expect(changesLine([])).toEqual({ count: 'No files changed', added: null, removed: null });
    expect(changesLine([{ added: 3, removed: 1 }, { added: 2, removed: 0 }])).toEqual({ count: '2 files', added: '+5', removed: '−1' });
  });

  it('says who posted it, when, and that the task is finished', () => {
    const now = new Date(2026, 11, 18, 15, 0).getTime();
    const base = { author: 'Robin', project: 'Storefront', now, taskKey: 'STO-4', completed: true };
    expect(postedLine({ ...base, postedAt: new Date(2026, 11, 18, 9, 5).toISOString() })).toBe('Robin posted it to Storefront today at 9:05 AM. STO-4 is finished.');
    expect(postedLine({ ...base, completed: false, postedAt: new Date(2026, 11, 3, 14, 30).toISOString() })).toBe('Robin posted it to Storefront on Dec 3 at 2:30 PM.');
    expect(postedLine({ ...base, author: null, postedAt: null })).toBe('Posted to Storefront. STO-4 is finished.');
  });
});

describe('report page', () => {
  it.each([
    [[check('npm run lint')], 'Checks'],
    [[check('pytest -q')], 'Tests'],
    [[check('npm run build'), check('cargo test', false, '2 failed')], 'Tests'],
    [[], 'Tests'],
  ])('the stat for %j is labelled %s', (checks, label) => expect(testStat(checks).label).toBe(label));

  it('the test stat shows the chosen check, its result or outcome, and its note or command', () => {
    expect(testStat([check('npm run build'), check('cargo test', false)])).toEqual({ label: 'Tests', value: 'failed', detail: 'cargo test' });
    expect(testStat([{ command: 'vitest', result: '12 passed', passed: true, note: 'unit only' }])).toEqual({ label: 'Tests', value: '12 passed', detail: 'unit only' });
    expect(testStat([])).toEqual({ label: 'Tests', value: 'none reported', detail: 'the agent named no tests it ran' });
  });

  it('files, branch, cost, worked minutes and who can open it', () => {
    expect(filesStat(null).value).toBe('no changes were sent');
    expect(filesStat([{ path: 'a', added: 0, removed: 4 }])).toEqual({ value: '1', added: null, removed: '−4' });
    expect(branchStat('dore/x', 12)).toEqual({ value: 'dore/x', detail: 'pull request #12' });
    expect(branchStat(null, null)).toEqual({ value: 'none', detail: 'no pull request known' });
    expect([costText({ amount: 0.5, currency: 'USD' }), costText({ amount: 3, currency: 'EUR' }), costText(null)]).toEqual(['$0.50', '3 EUR', null]);
    expect(workedMinutes('2026-12-18T10:00:00Z', null, '2026-12-18T10:00:20Z')).toBe('worked 1 min');
    expect(workedMinutes('2026-12-18T10:00:00Z', '2026-12-18T10:42:10Z', '2026-12-18T11:00:00Z')).toBe('worked 42 min');
    expect([audienceWords('owner', 'Robin Hale'), audienceWords('people', 'x'), audienceWords('project', 'x')]).toEqual(['Only Robin', 'People picked', 'Whole project']);
  });

  it('the posting time reads Today, Yesterday, a weekday within a week, else the date', () => {
    const now = new Date(2026, 11, 18, 15, 0).getTime(); // a Friday
    expect(postedWhen(new Date(2026, 11, 18, 9, 0).toISOString(), now)).toBe('Today, 9:00 AM');
    expect(postedWhen(new Date(2026, 11, 17, 23, 59).toISOString(), now)).toBe('Yesterday, 11:59 PM');
    expect(postedWhen(new Date(2026, 11, 14, 8, 0).toISOString(), now)).toBe('Monday, 8:00 AM');
    expect(postedWhen(new Date(2026, 11, 1, 8, 0).toISOString(), now)).toBe('Dec 1, 2026, 8:00 AM');
  });

  it('splits the summary at its first heading and lowers top headings, not inside code', () => {
    const { lead, rest } = splitSummary('Lead line.\n\n# Big\ntext\n```\n# not a heading\n```\n## Mid\n### Small');
    expect(lead).toBe('Lead line.');
    expect(rest).toBe('### Big\ntext\n```\n# not a heading\n```\n### Mid\n### Small');
    expect(splitSummary('Only words')).toEqual({ lead: 'Only words', rest: '' });
  });

  it.each([
    [{ status: 'completed', conclusion: 'success' }, true, 'success'],
    [{ status: 'completed', conclusion: 'skipped' }, true, 'skipped'],
    [{ status: 'completed', conclusion: 'timed_out' }, false, 'timed out'],
    [{ status: 'completed', conclusion: null }, false, 'done'],
    [{ status: 'queued', conclusion: null }, false, 'queued'],
    [{ status: 'in_progress', conclusion: null }, false, 'running'],
  ])('GitHub check %j', (c, passing, word) => expect(githubCheck(c)).toEqual({ passing, word }));

  it('parses a detail, dropping what is malformed', () => {
    const d = parseReportDetail({
      report: { id: 'r', title: 'T', summary: 'S', checks: [{ command: 'x', passed: true }, 'junk'], evidence: null, author: { id: 'u', display_name: 'A' }, task: { number: 2, key: 'K-2', title: 't' } },
      session: null,
      task_state: 'completed',
      pull: null,
      github_checks: [{ name: 'ci', status: 'completed', conclusion: 'success' }],
      memory: [{ id: 'm', text: 'line' }],
    })!;
    expect(d.report.checks).toEqual([{ command: 'x', result: '', passed: true, note: null }]);
    expect(d.report.task).toEqual({ number: 2, key: 'K-2', title: 't' });
    expect(d).toMatchObject({ taskState: 'completed', session: null, pull: null, audience: 'project', memory: [{ id: 'm', text: 'line' }] });
    expect(parseReport({ title: 'no id' })).toBeNull();
  });
});

describe('handover', () => {
  const now = Date.parse('2026-12-18T12:00:00Z');
  it.each([
    ['2026-12-18T11:59:50Z', 'just now'],
    ['2026-12-18T11:20:00Z', '40 min ago'],
    ['2026-12-18T05:00:00Z', '7 h ago'],
    ['2026-12-10T05:00:00Z', 'on Dec 10, 2026'],
  ])('finished %s reads %s', (at, text) => expect(handoverWhen(at, now)).toBe(text));

  const pull = (over: Partial<ReportPull>): ReportPull => ({ number: 9, url: '', state: 'open', review: '', merged_by: null, fixed_checks: 0, fixed_reviews: 0, fixed_conflicts: 0, ...over });
  it.each([
    [pull({ state: 'merged', merged_by: 'Maya', fixed_checks: 2, fixed_conflicts: 1 }), '#9 merged by Maya', 'fixed 2 checks and 1 conflict on its own'],
    [pull({ state: 'merged', fixed_reviews: 1 }), '#9 merged', 'fixed 1 review ask on its own'],
    [pull({ state: 'closed' }), '#9 closed without merging', null],
    [pull({ state: 'draft' }), '#9 a draft', null],
    [pull({ review: 'approved' }), '#9 open, approved', null],
    [pull({ review: 'changes_requested' }), '#9 open, changes asked for', null],
    [pull({}), '#9 open, waiting for review', null],
  ])('pull row %#', (p, text, fixed) => expect(pullRow(p)).toMatchObject({ text, fixed }));

  it('checks, decisions, memory and foot', () => {
    expect(checksRow([check('npm test'), check('lint', false)])).toBe('1 passed · 1 failed · npm test');
    expect(checksRow([])).toBeNull();
    expect(decisionsRow(['Use X', 'Use Y', 'Use Z'])).toBe('Use X and 2 more');
    expect(memoryRow(1, 3)).toEqual({ text: '1 line waits for review', review: true });
    expect(memoryRow(0, 2)).toEqual({ text: '2 lines kept', review: false });
    expect(memoryRow(0, 0)).toBeNull();
    expect(handoverFoot({ state: 'merged' }, true)).toMatch(/^A task keeps one branch/);
    expect(handoverFoot({ state: 'open' }, true)).toBe('A task is done when its report is posted. The change stays on its branch until someone merges it.');
    expect(handoverFoot({ state: 'discarded' }, true)).toBe('A task is done when its report is posted.');
  });
});
