import { describe, expect, it } from 'vitest';
import type { EventEnvelope } from '../../../core/api/types.ts';
import { aboutWords, codeSpans, groupMemory, instructionsDoc, instructionsPreview, keptFacts, memoryOrigin, memoryTime } from './context-rules.ts';
import { chartDays, changelogWeeks, groupByDay, markFound, rangeBounds, visibleEvents, wantsOlder, type KindLabel } from './history-rules.ts';
import { readMemoryEntry, type ChangelogEntry, type MemoryEntry } from './read.ts';

const NOW = new Date(2026, 11, 18, 15, 0); // a Friday
const ago = (minutes: number) => new Date(NOW.getTime() - minutes * 60_000).toISOString();
const me = { id: 'u1', display_name: 'Robin Hale' };
const maya = { id: 'u2', display_name: 'Maya Lindqvist' };
const line = (over: Record<string, unknown>): MemoryEntry =>
  readMemoryEntry({ id: 'm', text: 'Tabs', state: 'accepted', source: 'session', suggested_by: maya, reviewed_by: me, session_id: 's1', created_at: ago(5), updated_at: ago(5), ...over })!;

describe('memory lines', () => {
  it.each([
    [1, 'just now'],
    [2, '2 min ago'],
    [59, '59 min ago'],
    [5 * 60 + 59, '5 h ago'],
    [6 * 60 + 30, 'today'],
    [20 * 60, 'yesterday'],
    [4 * 24 * 60, 'Dec 14, 2026'],
  ])('%i minutes ago reads "%s"', (minutes, text) => expect(memoryTime(ago(minutes), NOW)).toBe(text));

  it.each([
    [{ source: 'browser', reference: { id: 'r', site: 'docs.test', note: 'Read this' } }, 'From a page Maya sent, docs.test', "Maya's note: Read this"],
    [{ source: 'browser', reference: { id: 'r', site: null, note: null } }, 'From a page Maya sent', null],
    [{ bot: { id: 'b', name: 'Scribe' }, personal: true }, 'Learned in your talk with Scribe', null],
    [{ bot: { id: 'b', name: 'Scribe' } }, 'Learned in a run of Scribe', null],
    [{ task: { key: 'STO-4', number: 4 } }, "From the work on STO-4, drafted in Maya's session", null],
    [{ suggested_by: me }, 'Drafted in your session', null],
    [{ source: 'thread', session_id: null }, 'Suggested by Maya', null],
  ])('a suggested line %j says where it came from', (over, text, note) => {
    expect(memoryOrigin(line({ state: 'suggested', ...over }), me.id)).toEqual({ text, note });
  });

  it.each([
    [{ source: 'hand', suggested_by: me }, 'added by hand by you · 5 min ago'],
    [{}, 'accepted by you · 5 min ago · read by every agent'],
    [{ task: { key: 'STO-4', number: 4 }, reviewed_by: maya }, 'from STO-4 · accepted by Maya · 5 min ago'],
    [{ source: 'thread' }, 'from Discuss · accepted by you · 5 min ago'],
    [{ source: 'browser', reference: { id: 'r', site: 'docs.test', note: null } }, 'from a page on docs.test · accepted by you · 5 min ago'],
    [{ bot: { id: 'b', name: 'Scribe' }, personal: true }, 'only for your talks with Scribe · accepted by you · 5 min ago'],
  ])('a kept line %j lists its facts', (over, facts) => expect(keptFacts(line(over), me.id, NOW)).toBe(facts));

  it('groups waiting and kept lines, a bot run line under one bot, and filters by source and words', () => {
    const lines = [
      line({ id: 'a', state: 'suggested', text: 'Waits' }),
      line({ id: 'b', text: 'For all' }),
      line({ id: 'c', bot: { id: 'x', name: 'Scribe' }, text: 'Bot only' }),
      line({ id: 'd', state: 'dismissed' }),
      line({ id: 'e', source: 'hand', text: 'By hand' }),
    ];
    const all = groupMemory(lines, new Set(), '');
    expect([all.waiting, all.forEveryone, all.forOneBot].map((g) => g.map((m) => m.id))).toEqual([['a'], ['b', 'e'], ['c']]);
    expect(all.bySource).toEqual({ session: 3, thread: 0, browser: 0, hand: 1 });
    expect(groupMemory(lines, new Set(['hand'] as const), '').forEveryone.map((m) => m.id)).toEqual(['b']);
    expect(groupMemory(lines, new Set(), 'BY H').forEveryone.map((m) => m.id)).toEqual(['e']);
  });

  it('marks backtick spans as code', () => {
    expect(codeSpans('Run `npm test` first')).toEqual([{ text: 'Run ', code: false }, { text: 'npm test', code: true }, { text: ' first', code: false }]);
  });
});

describe('instructions', () => {
  it.each([
    ['\n\n# Guide\n\nBe brief.\n## Tests', 'Guide', 'Be brief.\n## Tests', ['Tests']],
    ['No heading here\n# Later', 'Shop', 'No heading here\n# Later', ['Later']],
    ['# T\n```sh\n# not a heading\n```\n## Real', 'T', '```sh\n# not a heading\n```\n## Real', ['Real']],
  ])('%j has its title, body and outline', (text, title, body, headings) => {
    const doc = instructionsDoc(text, 'Shop');
    expect([doc.title, doc.body, doc.headings.map((h) => h.text)]).toEqual([title, body, headings]);
  });

  it('previews 5 lines, long ones cut, headings marked', () => {
    const long = 'x'.repeat(53);
    const p = instructionsPreview(`# Top\n\n${long}\n${'y'.repeat(52)}\nc\nd\ne`);
    expect(p.lines).toEqual([
      { text: 'Top', heading: true },
      { text: `${'x'.repeat(50)}…`, heading: false },
      { text: 'y'.repeat(52), heading: false },
      { text: 'c', heading: false },
      { text: 'd', heading: false },
    ]);
    expect(p.more).toBe(true);
  });

  it.each([
    [40, 'About 40 words in all.'],
    [149, 'About 100 words in all.'],
    [1260, 'About 1,300 words in all.'],
  ])('%i words read "%s"', (n, text) => expect(aboutWords(n)).toBe(text));
});

const ev = (seq: number, kind: string, minutes: number, over: Partial<EventEnvelope> = {}): EventEnvelope => ({
  seq,
  project_id: 'p',
  kind,
  created_at: ago(minutes),
  actor: me,
  payload: {},
  ...over,
});

describe('history', () => {
  it.each([
    ['last7', new Date(2026, 11, 12).getTime(), null],
    ['today', new Date(2026, 11, 18).getTime(), null],
    ['week', new Date(2026, 11, 14).getTime(), null],
    ['month', new Date(2026, 11, 1).getTime(), null],
    ['any', null, null],
  ] as const)('the range %s starts where it should', (choice, from, to) => expect(rangeBounds({ choice }, NOW)).toEqual({ from, to }));

  it('a range of two days pressed in either order covers both days whole', () => {
    const b = rangeBounds({ choice: 'custom', from: new Date(2026, 11, 10), to: new Date(2026, 11, 8) }, NOW);
    expect(b).toEqual({ from: new Date(2026, 11, 8).getTime(), to: new Date(2026, 11, 11).getTime() });
  });

  it.each<[string, KindLabel[], string | null, number[]]>([
    ['busy session states hidden by default', [], null, [1, 2, 5]],
    ['shown when Sessions is chosen', ['Sessions'], null, [3, 4, 5]],
    ['kind matched before the first dot', ['Decisions'], null, [2]],
    ['one person', [], 'u2', [5]],
  ])('%s', (_, kinds, personId, seqs) => {
    const events = [
      ev(1, 'task.created', 10),
      ev(2, 'decision.recorded', 20),
      ev(3, 'session.state_changed', 30, { payload: { state: 'running' } }),
      ev(4, 'session.progress', 40),
      ev(5, 'session.state_changed', 50, { payload: { state: 'ended' }, actor: maya }),
    ];
    const bounds = rangeBounds({ choice: 'last7' }, NOW);
    expect(visibleEvents(events, { bounds, personId, kinds: new Set(kinds) }).map((e) => e.seq)).toEqual(seqs);
  });

  it('groups by local day with its heading', () => {
    const groups = groupByDay([ev(3, 'a', 10), ev(2, 'a', 60), ev(1, 'a', 24 * 60)], NOW);
    expect(groups.map((g) => [g.heading, g.items.map((e) => e.seq)])).toEqual([
      ['Today', [3, 2]],
      ['Yesterday', [1]],
    ]);
  });

  it.each([
    ['the oldest is inside the last 7 days', { choice: 'last7' as const }, 3 * 24 * 60, true, true],
    ['the oldest is older', { choice: 'last7' as const }, 8 * 24 * 60, true, false],
    ['Any time never loads by itself', { choice: 'any' as const }, 60, true, false],
    ['nothing older exists', { choice: 'last7' as const }, 60, false, false],
  ])('loads older when %s', (_, range, minutes, more, want) => expect(wantsOlder(ago(minutes), range, more, NOW)).toBe(want));

  it('stacks the chart per day and sizes a row of dots by the busiest day', () => {
    const events = [ev(1, 'task.completed', 10), ev(2, 'decision.recorded', 11), ev(3, 'memory.accepted', 12), ev(4, 'session.progress', 13)];
    for (let i = 0; i < 30; i++) events.push(ev(10 + i, 'task.created', 24 * 60 + i));
    const { days, perRow } = chartDays(events, NOW);
    expect(days[6]).toMatchObject({ tasks: 1, decisions: 1, memory: 1, other: 0 });
    expect(days[5].other).toBe(30);
    expect(perRow).toBe(3);
  });

  it('groups changelog lines by week, this week in progress while unreleased', () => {
    const entry = (id: string, days: number, version: string | null, report: string): ChangelogEntry => ({
      id, kind: 'added', text: id, task: null, author: me, report_id: report, created_at: ago(days * 24 * 60), version,
    });
    const weeks = changelogWeeks([entry('a', 1, null, 'r1'), entry('b', 2, 'v1', 'r2'), entry('c', 9, 'v1', 'r3'), entry('d', 9, 'v1', 'r3')], NOW);
    expect(weeks.map((w) => [w.heading, w.inProgress, w.versions, w.summary])).toEqual([
      ['This week', true, ['v1'], 'from 2 reports'],
      ['Week of 7 December', false, ['v1'], 'from 1 report'],
    ]);
  });

  it.each([
    ['Gallery images load', ['gal'], [{ text: 'Gallery', found: true }, { text: ' images load', found: false }]],
    ['a megallery', ['gal'], [{ text: 'a megallery', found: false }]],
    ['Use (tabs)', ['tabs'], [{ text: 'Use (', found: false }, { text: 'tabs', found: true }, { text: ')', found: false }]],
  ])('marks found words at the start of words in %j', (text, terms, pieces) => expect(markFound(text, terms)).toEqual(pieces));
});
