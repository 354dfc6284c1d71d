import { describe, expect, it } from 'vitest';
import { aSession } from '../../model/fixtures.ts';
import { emptySettings } from '../../fold/settings.ts';
import type { SecretRequest, Step } from '../../fold/types.ts';
import { browserHead, browserNote, readConnected } from './browser.ts';
import { firstFile, NO_LINES, patchRows, splitPatch } from './changes.ts';
import { checkLine, checksCount, parseWatchDetail, pullPill, reviewLine, roundPips, watchingFact, watchLine } from './checks.ts';
import { accessTimeline, environmentCard, prodCard, whereRows } from './details.ts';
import { costText, sideFacts, sinceText } from './facts.ts';
import { branchChip, environmentChip, firstTab, machineChip, sideTabs } from './panel.ts';
import { cleanOutput, commandView, duration, terminalView } from './terminal.ts';

const step = (fields: Partial<Step>): Step => ({
  id: 's1',
  title: 'Run npm test',
  kind: 'execute',
  status: 'completed',
  output: null,
  target: 'npm test',
  locations: [],
  diffs: [],
  exitCode: null,
  startedAt: '2026-12-18T10:00:00.000Z',
  endedAt: null,
  ...fields,
});

describe('terminal output and status', () => {
  it.each([
    ['carriage returns dropped, trailing newlines gone', 'a\r\nb\r\n\n', null, 'a\nb', null],
    ['a final Exit Code line is the code when none is known', 'Output:\nok\nExit Code: 2\n', null, 'ok', 2],
    ['a known code wins over the line, which still goes', 'ok\nExit Code: 2', 0, 'ok', 0],
    ['Exit Code in the middle stays', 'Exit Code: 1\nmore', null, 'Exit Code: 1\nmore', null],
    ['no output', null, null, '', null],
  ])('%s', (_, output, code, text, exitCode) => {
    expect(cleanOutput(output, code)).toEqual({ text, exitCode });
  });

  it.each([
    [4_250, '4.2s'],
    [9_990, '9.9s'],
    [10_000, '10s'],
    [59_900, '59s'],
    [60_000, '1m 0s'],
    [185_000, '3m 5s'],
  ])('%i ms reads %s', (ms, text) => {
    expect(duration(ms)).toBe(text);
  });

  it.each([
    ['done with code and time', step({ exitCode: 0, endedAt: '2026-12-18T10:00:03.500Z' }), false, '✓ done  exit 0  (3.5s)', 'ok'],
    ['a non-zero code fails a completed step', step({ output: 'boom\nExit Code: 1' }), false, '✕ failed  exit 1', 'fail'],
    ['a failed status fails without a code', step({ status: 'failed', endedAt: '2026-12-18T10:01:10.000Z' }), false, '✕ failed  (1m 10s)', 'fail'],
    ['running while unfinished', step({ status: 'in_progress' }), false, 'running', 'run'],
    ['waiting for a stand-alone ask', step({ status: 'pending' }), true, 'waiting for you to allow it', 'wait'],
  ])('%s', (_, s, waits, status, tone) => {
    expect(commandView(s, waits)).toMatchObject({ status, tone, target: 'npm test' });
  });

  it('only the last command waits for the stand-alone ask, and the tail keeps the last lines', () => {
    const lines = Array.from({ length: 9 }, (_, i) => `line ${i + 1}`).join('\n');
    const view = terminalView([step({ id: 'a', output: lines }), step({ id: 'b', status: 'in_progress' })], true, 6);
    expect(view.map((v) => v.status)).toEqual(['✓ done', 'waiting for you to allow it']);
    expect(view[0].output.split('\n')).toEqual(['line 4', 'line 5', 'line 6', 'line 7', 'line 8', 'line 9']);
  });
});

describe('branch changes', () => {
  const patch = [
    'diff --git a/src/cart.ts b/src/cart.ts',
    'index 1..2 100644',
    '--- a/src/cart.ts',
    '+++ b/src/cart.ts',
    '@@ -1 +1,2 @@',
    '-old',
    '+new',
    '+more',
    'diff --git a/README.md b/README.md',
    '@@ -1 +1 @@',
    ' same',
  ].join('\n');

  it('files each piece under the path after " b/"; a listed file without a piece has no lines', () => {
    const pieces = splitPatch(patch);
    expect([...pieces.keys()]).toEqual(['src/cart.ts', 'README.md']);
    expect(patchRows(pieces.get('src/cart.ts')!)).toEqual([
      { sign: '@', text: '@@ -1 +1,2 @@' },
      { sign: '-', text: 'old' },
      { sign: '+', text: 'new' },
      { sign: '+', text: 'more' },
    ]);
    expect(pieces.get('notes/x.md')).toBeUndefined();
    expect(NO_LINES).toBe('No lines to show for this file');
  });

  it.each([
    ['most added plus removed first', [{ path: 'a', added: 1, removed: 1 }, { path: 'b', added: 0, removed: 3 }], 'b'],
    ['a tie keeps the earlier', [{ path: 'a', added: 2, removed: 0 }, { path: 'b', added: 1, removed: 1 }], 'a'],
    ['none', [], null],
  ])('%s', (_, files, first) => {
    expect(firstFile({ files, patch: null })).toBe(first);
  });
});

describe('checks and the watch', () => {
  it('counts failing and unfinished checks: timed_out and queued count, success does not', () => {
    expect(
      checksCount([
        { status: 'completed', conclusion: 'timed_out' },
        { status: 'completed', conclusion: 'success' },
        { status: 'queued', conclusion: null },
        { status: 'in_progress', conclusion: null },
        { status: 'completed', conclusion: 'neutral' },
      ]),
    ).toBe(3);
  });

  it('four rounds of three show four filled pips and "4 of 3"', () => {
    expect(roundPips(4, 3)).toEqual({ pips: [true, true, true, true], text: '4 of 3' });
    expect(roundPips(1, 3)).toEqual({ pips: [true, false, false], text: '1 of 3' });
  });

  it.each([
    ['asked', 'Stopped to ask you'],
    ['waiting', 'Waits for Studio'],
    ['merged', 'Merged, not watched any more'],
    ['closed', 'Closed, not watched any more'],
    ['stopped', 'Not watched any more'],
    ['watching', 'Fixes checks and review asks'],
  ])('the watch line of %s', (state, line) => {
    expect(watchLine(state, 'Studio')).toBe(line);
  });

  it('reads the detail, its pill, review line and watching fact', () => {
    const detail = parseWatchDetail({
      watch: { number: 7, title: 'Faster', url: 'u', head_branch: 'dore/x', base_branch: 'main', opened_at: '2026-12-18T10:00:00Z', state: 'waiting', rounds: 1, max_rounds: 3 },
      checks: [{ name: 'build', status: 'completed', conclusion: 'failure', completed_at: null }],
      review_by: { display_name: 'Maya Lindqvist' },
      review_answered: false,
    })!;
    expect(detail).toMatchObject({ number: 7, head: 'dore/x', base: 'main', pullState: 'open', rounds: 1, maxRounds: 3, reviewBy: 'Maya Lindqvist' });
    expect(pullPill(detail).label).toBe('Open');
    expect(pullPill({ pullState: 'merged' }).label).toBe('Merged');
    expect(reviewLine(detail)).toEqual({ text: 'Maya Lindqvist asked for changes', state: 'answering' });
    expect(reviewLine({ reviewBy: null, reviewAnswered: false })).toBeNull();
    expect(checkLine(detail.checks[0], () => 'x')).toEqual({ mark: 'fail', text: 'failure' });
    expect(checkLine({ name: 'b', status: 'queued', conclusion: null, completedAt: null }, () => 'x')).toEqual({ mark: 'spin', text: 'queued' });
    expect(watchingFact('waiting', true)).toEqual({ button: true, text: 'Stop watching' });
    expect(watchingFact('waiting', false)).toEqual({ button: false, text: 'yes' });
    expect(watchingFact('stopped', true)).toEqual({ button: false, text: 'no' });
    expect(parseWatchDetail({ watch: null })).toBeNull();
  });
});

describe('tabs and chips', () => {
  it('counts per tab; Browser is disabled without a record and first while in use', () => {
    const tabs = sideTabs({ files: [{ path: 'a', added: 1, removed: 0 }], patch: '' }, [step({})], null, [{ name: 'b', status: 'queued', conclusion: null, completedAt: null }]);
    expect(tabs.map((t) => [t.label, t.count, t.disabled, t.tip])).toEqual([
      ['Changes', 1, false, null],
      ['Terminal', 1, false, null],
      ['Browser', null, true, 'The agent has not used a tab in your browser'],
      ['Checks', 1, false, null],
    ]);
    expect(firstTab(null)).toBe('changes');
    expect(firstTab({ site: 'x', grant: 'once', inUse: true, lines: [], picture: null })).toBe('browser');
  });

  it.each([
    ['words only', { folder: '', branch: '' }, 'Words only', 'It changes no files, so it has no branch'],
    ['merged with its commit', { branch_state: 'merged', base: 'main', merged_commit: 'abcdef1234' }, 'main · abcdef1', 'dore/x was merged'],
    ['merged without a base', { branch_state: 'merged', base: null, merged_commit: null }, 'its base', 'dore/x was merged'],
    ['discarded', { branch_state: 'discarded' }, 'dore/x', 'Its work was thrown away'],
    ['open', {}, 'dore/x', null],
  ])('branch chip: %s', (_, fields, label, tip) => {
    expect(branchChip({ ...aSession({ folder: '/w/shop', branch: 'dore/x', branch_state: 'open' }), ...fields })).toMatchObject({ label, tip });
  });

  it('machine and environment chips', () => {
    expect(machineChip(null).label).toBe('Removed machine');
    expect(machineChip({ id: 'm', name: 'Studio', online: false })).toMatchObject({ label: 'Studio', offline: true });
    const asking = [{ state: 'asking' } as SecretRequest];
    expect(environmentChip('dev', asking, true)).toEqual({ label: 'Dev', waits: 'Prod waits for you' });
    expect(environmentChip('dev', asking, false)).toEqual({ label: 'Dev', waits: 'Prod waits' });
    expect(environmentChip('preview', [], true)).toEqual({ label: 'Preview', waits: null });
  });
});

describe('facts and details', () => {
  const now = Date.parse('2026-12-18T12:00:00.000Z');
  it.each([
    ['2026-12-18T11:59:30.000Z', 'just now'],
    ['2026-12-18T11:55:00.000Z', '5 min ago'],
    ['2026-12-18T09:00:00.000Z', '3 h ago'],
    ['2026-12-16T11:00:00.000Z', '2 d ago'],
  ])('%s is %s', (at, text) => {
    expect(sinceText(at, now)).toBe(text);
  });

  it('lists the facts of a live and of an ended session', () => {
    const settings = { ...emptySettings(), cost: { amount: 1.5, currency: 'USD' } };
    const live = aSession({ id: 's1', state: 'running', environment: 'dev', created_at: '2026-12-18T11:50:00.000Z', checklist: { done: 1, total: 3, now: null } });
    const secrets = [{ name: 'A', environment: 'dev', locked: false, lastUsedSession: 's1' }];
    const facts = sideFacts(live, settings, secrets, live.owner.id, now);
    expect(facts.map((f) => f.label)).toEqual(['Started', 'Secrets', 'Cost so far', 'Checklist', 'Who can open it']);
    expect(facts[0].value).toMatch(/, 10 min ago$/);
    expect(facts.slice(1).map((f) => f.value)).toEqual(['Dev, 1 in use', '$1.50', '1 of 3, kept by the agent', 'Only you']);
    const ended = sideFacts({ ...live, state: 'ended' }, settings, secrets, live.owner.id, now);
    expect(ended.map((f) => f.label)).toEqual(['Ran', 'Secrets', 'Cost', 'Checklist', 'Who can open it']);
    expect(ended[1].value).toBe('Dev, 1 used');
    expect(costText({ amount: 3, currency: 'EUR' })).toBe('3 EUR');
  });

  it('a session without a folder has no branch in its details', () => {
    const words = aSession({ folder: '', branch: '' });
    expect(whereRows(words, words.owner.id).find((r) => r.label === 'Branch')).toEqual({ label: 'Branch', value: 'none: it changes no files' });
    const other = whereRows(aSession({ folder: '/home/mia/shop', branch: 'dore/x' }), 'someone-else');
    expect(other.find((r) => r.label === 'Folder')).toEqual({ label: 'Folder', value: '~/shop', tip: '/home/mia/shop' });
    expect(other[0].value).toMatch(/ · Only \S+$/);
  });

  it('secrets cards and the access timeline', () => {
    const secrets = ['A', 'B', 'C'].map((name) => ({ name, environment: 'dev', locked: false, lastUsedSession: null }));
    expect(environmentCard('dev', secrets, 's')).toMatchObject({ state: 'not used yet', more: 'and 1 more', empty: null });
    expect(environmentCard('preview', secrets, 's')).toMatchObject({ state: 'none set', empty: 'No Preview secrets yet', names: [] });
    const lockedProd = [{ name: 'P', environment: 'prod', locked: true, lastUsedSession: null }];
    expect(prodCard('dev', lockedProd, [], false)).toEqual({ locked: '1 locked', state: 'not asked for' });
    expect(prodCard('prod', lockedProd, [], false)).toBeNull();
    const req = (state: string, by: string | null = null) => ({ environment: 'prod', state, by: by ? { id: 'x', display_name: by } : null }) as SecretRequest;
    expect(prodCard('dev', [], [req('asking')], true)?.state).toBe('Waiting for you');
    expect(accessTimeline('dev', [req('approved', 'Maya Lindqvist'), req('expired')])).toEqual([
      'Dev opened at the start',
      'Prod requested by the agent',
      'Prod approved by Maya Lindqvist',
      'Prod requested by the agent',
      'Prod closed, nobody answered in time',
    ]);
  });
});

describe('the browser tab head', () => {
  it.each([
    ['mine, reading', true, null, false, { name: 'Looking', line: 'looking for it', pill: null }],
    ['mine, none connected', true, [], false, { name: 'Your browser', line: 'its Dovrel Dore panel is closed', pill: { label: 'Not connected', tone: 'off' } }],
    ['mine, connected', true, ['Firefox on Studio'], true, { name: 'Firefox on Studio', line: 'its Dovrel Dore panel is open', pill: { label: 'Connected', tone: 'ok' } }],
    ['theirs, in use', false, null, true, { name: 'Mia’s browser', line: 'in use by this session now', pill: null }],
    ['theirs, idle', false, null, false, { name: 'Mia’s browser', line: 'not in use now', pill: null }],
  ] as const)('%s', (_, mine, connected, inUse, head) => {
    expect(browserHead(mine, 'Mia Long', connected as string[] | null, inUse)).toEqual(head);
  });

  it('reads the connected list and words the note for each reader', () => {
    expect(readConnected({ browsers: [{ name: 'Chromium' }, { name: 'Old', connected: false }, 3] })).toEqual(['Chromium']);
    expect(readConnected(null)).toEqual([]);
    expect(browserNote(true, 'Mia Long')).toBe('It uses only the tabs you allow. It cannot see your other tabs, and all it does there is listed here.');
    expect(browserNote(false, 'Mia Long')).toBe('It uses only the tabs Mia allows. It cannot see their other tabs, and all it does there is listed here.');
  });
});
