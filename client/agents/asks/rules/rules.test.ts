import { describe, expect, it } from 'vitest';
import { checklistCard, checklistCount, madeHeading, madeRowState, proposedCount, whichFoot, whichOptions } from './coordinator.ts';
import { allowOnceOption, alwaysOption, denyOption, inboxPermissionText, lastStepsLine } from './permission.ts';
import { answeredLines, approvalWants, inboxSecretText, lockedHeading, namesPhrase, secretsCount, type SecretAsk } from './secrets.ts';

const ask = (over: Partial<SecretAsk> = {}): SecretAsk => ({ environment: 'prod', names: ['A', 'B'], every: false, command: 'npm run deploy', state: 'asking', by: null, why: null, ...over });
const me = { id: 'u1', display_name: 'Robin Hale' };
const maya = { id: 'u2', display_name: 'Maya Lindqvist' };

describe('secret requests', () => {
  it.each([
    ['approved by me', ask({ state: 'approved', by: me }), 'You approved Prod secrets', 'They are open for this session only, until 1 hour after their last use.'],
    ['denied by Maya', ask({ state: 'denied', by: maya }), 'Maya denied Prod secrets', '2 chosen secrets, for npm run deploy.'],
    ['revoked, nobody named', ask({ state: 'revoked', why: 'Rotated keys' }), 'Prod secrets revoked', 'Rotated keys'],
    ['expired', ask({ state: 'expired', by: maya, command: '' }), 'Nobody approved it in time', '2 chosen secrets, for a command.'],
    ['ended with its session', ask({ state: 'ended', every: true, names: ['A', 'B', 'C'] }), 'The session ended before it was approved', 'All 3 secrets, for npm run deploy.'],
  ])('%s', (_, a, line, detail) => expect(answeredLines(a, me.id)).toEqual({ line, detail }));

  it('words an asking card', () => {
    expect(lockedHeading(ask({ environment: 'preview' }))).toBe('Preview secrets are locked');
    expect(secretsCount(ask({ names: ['A'] }))).toBe('1 chosen secret');
    expect(secretsCount(ask({ every: true, names: ['A'] }))).toBe('All 1 secret');
  });

  it.each([
    [['A'], 'A'],
    [['A', 'B'], 'A and B'],
    [['A', 'B', 'C'], 'A, B and C'],
    [['A', 'B', 'C', 'D', 'E'], 'A, B and C and 2 more'],
  ])('names %j read “%s”', (names, text) => expect(namesPhrase(names)).toBe(text));

  it.each([
    [{ mine: true, taskKey: 'STO-4', every: false, names: ['A'], command: 'make' }, 'Your session on STO-4 wants A to run make. It stays open an hour after its last use.'],
    [{ mine: false, taskKey: null, every: true, names: [], command: '' }, 'Maya’s session wants every locked secret. It stays open an hour after its last use.'],
  ])('inbox text %#', (input, text) => expect(inboxSecretText({ ownerName: 'Maya Lindqvist', ...input })).toBe(text));

  it.each([
    [ask(), 'Wants to run npm run deploy'],
    [ask({ command: '', every: true }), 'Wants every locked secret'],
    [ask({ command: '', names: ['A'] }), 'Wants one secret'],
    [ask({ command: '' }), 'Wants 2 secrets'],
  ])('approval dialog %#', (a, text) => expect(approvalWants(a)).toBe(text));
});

describe('permission requests in the inbox', () => {
  const o = (id: string, kind: string, name = id) => ({ id, kind, name });
  it.each([
    [[o('a', 'allow_once'), o('r', 'reject_once'), o('R', 'reject_always')], 'r', 'a'],
    [[o('R', 'reject_always'), o('A', 'allow_always')], 'R', 'A'],
    [[o('x', 'other')], null, null],
  ])('deny and allow once %#', (options, deny, allow) => {
    expect(denyOption(options)?.id ?? null).toBe(deny);
    expect(allowOnceOption(options)?.id ?? null).toBe(allow);
  });

  it('names the always option, or says "Always here"', () => {
    expect(alwaysOption([o('A', 'allow_always', '')])?.label).toBe('Always here');
    expect(alwaysOption([o('A', 'allow_always', 'Always allow edits')])?.label).toBe('Always allow edits');
    expect(alwaysOption([o('a', 'allow_once')])).toBeNull();
  });

  it.each([
    [{ title: 'npm test', taskKey: 'STO-4', machine: 'Box', environment: 'Dev', fileKind: null, fileName: null }, 'Your session on STO-4 wants to run npm test on Box. It has the Dev secrets.'],
    [{ title: 'npm test', taskKey: null, machine: null, environment: null, fileKind: null, fileName: null }, 'Your session wants to run npm test.'],
    [{ title: 'Edit src/a.ts', taskKey: 'STO-4', machine: 'Box', environment: 'Dev', fileKind: 'edit' as const, fileName: 'a.ts' }, 'Your session on STO-4 wants to edit a.ts on Box.'],
  ])('text %#', (input, text) => expect(inboxPermissionText(input)).toBe(text));

  it.each([
    [[], null],
    [[{ verb: 'Read', target: 'README.md', title: 'Read README.md' }], 'Last step: read README.md.'],
    [[{ verb: null, target: null, title: 'Old' }, { verb: 'Run', target: 'ls', title: 'x' }, { verb: null, target: null, title: 'Fetched the page' }], 'Last two steps: run ls, fetched the page.'],
  ])('last steps %#', (steps, line) => expect(lastStepsLine(steps)).toBe(line));
});

describe('coordinator cards', () => {
  const t = (n: number, session: string | null) => ({ number: n, key: `STO-${n}`, title: 't', session_id: session });
  it.each([
    [[t(1, null)], 'Made 1 task'],
    [[t(1, 's1'), t(2, null)], 'Made 2 tasks, started 1 session'],
    [[t(1, 's1'), t(2, 's2')], 'Made 2 tasks, started 2 sessions'],
  ])('made heading %#', (tasks, heading) => expect(madeHeading(tasks)).toBe(heading));

  it.each([
    ['idle', 'Waiting for you'],
    ['waiting_on_you', 'Waiting on you'],
    ['machine_offline', 'Its machine is off'],
    [null, 'Ready, no session'],
  ])('row state %s', (state, words) => expect(madeRowState(state)).toBe(words));

  it('proposed count: picked while open, none made once answered or ended', () => {
    expect(proposedCount(2, false, false)).toBe('2 picked');
    expect(proposedCount(2, true, false)).toBe('none made');
    expect(proposedCount(2, false, true)).toBe('none made');
  });

  it('a which card with no likely option starts with none picked', () => {
    const card = { options: [{ session_id: 's1', title: 'A', sub: 'x' }], likely: null };
    expect(whichOptions(card).likely).toBeNull();
    expect(whichOptions({ ...card, likely: 0 }).likely).toBe(0);
    expect(whichOptions({ ...card, likely: 4 }).likely).toBeNull();
  });

  it.each([
    [{ picked: 's1' }, false, 'Sent'],
    [{ picked: null }, false, 'Nothing sent'],
    [null, true, 'Not answered'],
    [null, false, 'Waiting on you'],
  ])('which foot %#', (answer, ended, foot) => expect(whichFoot(answer, ended)).toBe(foot));

  it('reads a checklist with its done times and pull request', () => {
    const c = checklistCard({ title: 'T', entries: [{ content: 'a', status: 'completed' }, { content: 'b', status: 'pending' }], done_at: { a: '2026-12-18T10:00:00Z' }, pull: { number: 7, passed: 3, total: 4 } });
    expect(checklistCount(c)).toBe('1 of 2');
    expect(c.entries[0].doneAt).toBe('2026-12-18T10:00:00Z');
    expect(c.pull).toEqual({ number: 7, passed: 3, total: 4 });
  });
});
