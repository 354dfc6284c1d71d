import { describe, expect, it } from 'vitest';
import { checkedText, githubLine, githubName, githubPill, serviceLine, servicePill, setUpBlocked, startedText, whenText } from './hook-texts.ts';
import { readGithubDetails, readServiceHooks } from './hooks.ts';

const details = (hook: Record<string, unknown>, rest: Record<string, unknown> = {}) =>
  readGithubDetails({ hook: { project_id: 'p1', project_name: 'Storefront', state: 'waiting', ...hook }, can_set_up: true, ...rest });

describe('the GitHub hook’s words', () => {
  it.each([
    [{ repository: 'acme/shop', folder: '/srv/shop' }, 'acme/shop'],
    [{ repository: null, folder: '/home/robin/code/shop/' }, 'shop'],
    [{ repository: null, folder: null }, 'Storefront'],
  ])('names %o as %s', (hook, name) => {
    expect(githubName(details(hook))).toBe(name);
  });

  it.each([
    [{ state: 'no_repository' }, {}, 'No repository. A project made from a shared folder has one.'],
    [{ state: 'not_set_up' }, {}, 'Not set up'],
    [{ state: 'waiting' }, { set_up_by: { id: 'u1', display_name: 'Robin Hale' }, set_up_at: '2026-12-03T10:00:00' }, 'named by its first delivery · set up by Robin on 3 Dec'],
    [{ state: 'receiving', repository: 'acme/shop' }, { set_up_by: null, set_up_at: null }, 'learned from the first delivery · set up'],
  ])('%o reads its line', (hook, rest, line) => {
    expect(githubLine(details(hook, rest))).toBe(line);
  });

  it.each([
    ['receiving', 'Receiving', 'run'],
    ['failed', 'Last one failed', 'fail'],
    ['waiting', 'Waiting for the ping', 'warn'],
    ['not_set_up', null, null],
  ] as const)('pill of %s', (state, text, tone) => {
    expect(githubPill(state)).toEqual(text ? { text, tone } : null);
  });
});

describe('the service hooks’ words', () => {
  const now = new Date('2026-12-18T15:00:00');
  const hooks = readServiceHooks({
    can_set_up: true,
    hooks: [
      { service: 'sentry', state: 'receiving', source: 'northwind', set_up_by: { id: 'u', display_name: 'Maya Lindqvist' }, set_up_at: '2026-12-18T08:00:00', deliveries: [] },
      { service: 'linear', state: 'needs_secret', source: null, set_up_by: null, set_up_at: '2026-12-02T08:00:00' },
      { service: 'jira', state: 'waiting' },
    ],
  });

  it('keeps the two services it knows, and says where each stands', () => {
    expect(hooks.hooks.map((h) => h.service)).toEqual(['sentry', 'linear']);
    expect(serviceLine(hooks.hooks[0], now)).toBe('learned from the first delivery · set up by Maya today');
    expect(serviceLine(hooks.hooks[1], now)).toBe('named by its first delivery · set up on 2 Dec');
  });

  it.each([
    ['receiving', 'Receiving'],
    ['failed', 'Last one failed'],
    ['waiting', 'Waiting for a delivery'],
    ['needs_secret', 'Needs its secret'],
  ] as const)('pill of %s', (state, text) => {
    expect(servicePill(state)?.text).toBe(text);
  });

  it.each([
    [true, true, false, null],
    [true, false, true, 'Only an admin of Storefront sets up its webhooks.'],
    [true, false, false, 'Only an admin of Storefront sets up its webhook.'],
    [false, true, true, 'This server does not know its own address yet.'],
  ])('set up with address %s and right %s', (canSetUp, maySetUp, plural, reason) => {
    expect(setUpBlocked(canSetUp, maySetUp, 'Storefront', plural)).toBe(reason);
  });
});

describe('the delivery log', () => {
  const now = new Date('2026-12-18T15:00:00');
  it.each([
    ['2026-12-18T09:05:00', '9:05 AM'],
    ['2026-12-17T23:59:00', 'Yesterday'],
    ['2026-12-14T12:00:00', 'Mon'],
    ['2026-12-11T12:00:00', '11 Dec'],
  ])('%s is shown as %s', (at, text) => {
    expect(whenText(at, now)).toBe(text);
  });

  it('shows the bots a delivery started, else what happened, and whether it was signed', () => {
    const base = { at: '', words: 'New issue', outcome: 'No bot watches for it yet.', signed: true };
    expect(startedText({ ...base, started: ['Triage', 'Fixer'] })).toBe('Triage, Fixer');
    expect(startedText({ ...base, started: [] })).toBe('No bot watches for it yet.');
    expect(checkedText({ ...base, started: [] })).toBe('signed');
    expect(checkedText({ ...base, started: [], signed: false })).toBe('bad signature');
  });
});
