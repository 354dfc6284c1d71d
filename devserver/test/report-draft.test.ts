import { describe, expect, it } from 'vitest';
import { asksFor, changelogKind, draftReport } from '../src/runner/report-turn.ts';

const files = (...f: [string, number, number][]) => ({ files: f.map(([path, added, removed]) => ({ path, added, removed })), patch: '' });

describe('report draft from the branch', () => {
  it.each([
    ['one file', files(['README.md', 4, 0]), '1 file changed on the branch, +4 −0', ['- `README.md`: +4 −0']],
    ['two files, lines both ways', files(['a.ts', 3, 1], ['b/c.ts', 0, 7]), '2 files changed on the branch, +3 −8', ['- `a.ts`: +3 −1', '- `b/c.ts`: +0 −7']],
  ])('%s', (_, changes, line, rows) => {
    const draft = draftReport('Title', 'Do it', changes, [])!;
    expect(draft.summary.split('\n')[0]).toBe(`Do it. ${line}.`);
    for (const row of rows) expect(draft.summary.split('\n')).toContain(row);
  });

  it('has no draft when nothing changed, and names each check it ran with its outcome', () => {
    expect(draftReport('T', 'x', files(), [{ command: 'npm test', code: 0 }])).toBeNull();
    const draft = draftReport('T', 'x', files(['a', 1, 0]), [
      { command: 'npm test', code: 0 },
      { command: 'npm run lint', code: 2 },
    ])!;
    expect(draft.checks).toEqual([
      { command: 'npm test', result: 'passed', passed: true },
      { command: 'npm run lint', result: 'failed with exit code 2', passed: false },
    ]);
  });

  it.each([
    ['Fix the crash on checkout', 'fixed'],
    ['Add a dark theme', 'added'],
    ['Rename the cart module', 'changed'],
    ['Prefix the ids', 'changed'],
  ])('reads “%s” as %s', (asked, kind) => expect(changelogKind(asked)).toBe(kind));

  it.each([
    ['Tidy the readme', []],
    ['Make a decision on naming', ['proposed_decision']],
    ['Remember that we use tabs, then deploy with the secrets', ['proposed_memory', 'secrets_asked']],
    ['Propose tasks for the checkout, and decide on names', ['coordinator', 'proposed_decision']],
  ])('asks for “%s”', (asked, types) => expect(asksFor(asked).map((a) => a.type)).toEqual(types));

  it('numbers proposed cards by the turn, so a second turn asks anew', () => {
    const ids = ['3', '4r1'].map((tag) => (asksFor('Split the work', tag)[0].card as { id: string }).id);
    expect(ids).toEqual(['proposed-3', 'proposed-4r1']);
  });
});
