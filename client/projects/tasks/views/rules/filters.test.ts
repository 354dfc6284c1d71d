import { describe, expect, it } from 'vitest';
import { ANA, BEN, aLive, aTask, factsOf, ME, NOW, TODAY } from './fixtures.ts';
import { filterHolds, flipOperator, inReview, parseFilters, sameFilters, setDue, type TaskFilter, toggleValue, toggleWaiting, waitsOnReader } from './filters.ts';
import { matchesSearch, passesDisplay } from './shown.ts';
import type { BoardTask } from './task-record.ts';

const label = (id: string) => ({ id, name: id, color: '#5FC98C' });
const facts = factsOf([
  [2, { sessions: 1, live: aLive({ state: 'waiting_on_you' }) }],
  [3, { sessions: 1, live: aLive({ state: 'waiting_on_you', owner: ANA }) }],
  [4, { sessions: 2, live: aLive({ state: 'idle' }) }],
  [5, { sessions: 1, reports: 1, live: aLive({ state: 'idle' }) }],
]);
const ctx = { meId: ME.id, today: TODAY, facts };

describe('who a task waits on', () => {
  it.each<[string, BoardTask, boolean]>([
    ['blocked on the reader', aTask({ number: 1, state: 'blocked', blocked_on: ME, holder: ANA }), true],
    ['blocked on another', aTask({ number: 1, state: 'blocked', blocked_on: ANA, holder: ME }), false],
    ['claimed, my session waits on me', aTask({ number: 2, state: 'claimed', holder: ME }), true],
    ['claimed, another owner’s session waits', aTask({ number: 3, state: 'claimed', holder: ANA }), false],
    ['ready, even with a waiting session', aTask({ number: 2, state: 'ready' }), false],
  ])('%s', (_, task, expected) => {
    expect(waitsOnReader(task, ctx)).toBe(expected);
  });

  it('is in review only when claimed with an idle session and no report', () => {
    expect(inReview(aTask({ number: 4, state: 'claimed' }), facts)).toBe(true);
    expect(inReview(aTask({ number: 5, state: 'claimed' }), facts)).toBe(false);
    expect(inReview(aTask({ number: 4, state: 'ready' }), facts)).toBe(false);
    expect(inReview(aTask({ number: 2, state: 'claimed' }), facts)).toBe(false);
  });
});

describe('filter matching', () => {
  const cases: [string, TaskFilter, Partial<BoardTask>, boolean][] = [
    ['due none, no date', { key: 'due', op: 'none' }, {}, true],
    ['due none, a date', { key: 'due', op: 'none' }, { due_on: TODAY }, false],
    ['before, earlier day', { key: 'due', op: 'before', day: '2026-12-20' }, { due_on: '2026-12-19' }, true],
    ['before, same day', { key: 'due', op: 'before', day: '2026-12-20' }, { due_on: '2026-12-20' }, false],
    ['overdue, ready', { key: 'due', op: 'overdue' }, { due_on: '2026-12-15' }, true],
    ['overdue, completed', { key: 'due', op: 'overdue' }, { due_on: '2026-12-15', state: 'completed' }, false],
    ['overdue, failed counts', { key: 'due', op: 'overdue' }, { due_on: '2026-12-15', state: 'failed' }, true],
    ['overdue, today is not', { key: 'due', op: 'overdue' }, { due_on: TODAY }, false],
    ['this week, Monday', { key: 'due', op: 'this_week' }, { due_on: '2026-12-14' }, true],
    ['this week, Sunday', { key: 'due', op: 'this_week' }, { due_on: '2026-12-20' }, true],
    ['this week, next Monday', { key: 'due', op: 'this_week' }, { due_on: '2026-12-21' }, false],
    ['next week, next Sunday', { key: 'due', op: 'next_week' }, { due_on: '2026-12-27' }, true],
    ['next week, later', { key: 'due', op: 'next_week' }, { due_on: '2026-12-28' }, false],
    ['state any', { key: 'state', op: 'any', values: ['ready', 'claimed'] }, { state: 'claimed' }, true],
    ['state none', { key: 'state', op: 'none', values: ['ready'] }, { state: 'ready' }, false],
    ['no values holds', { key: 'state', op: 'none', values: [] }, {}, true],
    ['who: holder of claimed', { key: 'who', op: 'any', values: [ANA.id] }, { state: 'claimed', holder: ANA, assignee: BEN }, true],
    ['who: assignee of ready', { key: 'who', op: 'any', values: [BEN.id] }, { assignee: BEN }, true],
    ['who: nobody when cancelled', { key: 'who', op: 'any', values: ['nobody'] }, { state: 'cancelled', holder: ANA }, true],
    ['who: nobody unassigned', { key: 'who', op: 'none', values: ['nobody'] }, {}, false],
    ['label any of two', { key: 'label', op: 'any', values: ['b'] }, { labels: [label('a'), label('b')] }, true],
    ['label none', { key: 'label', op: 'any', values: ['none'] }, {}, true],
    ['session none', { key: 'session', op: 'any', values: ['none'] }, { number: 9 }, true],
    ['session idle', { key: 'session', op: 'any', values: ['idle'] }, { number: 4 }, true],
    ['made by nobody', { key: 'made_by', op: 'any', values: ['nobody'] }, { created_by: null }, true],
    ['made by me, is not', { key: 'made_by', op: 'none', values: [ME.id] }, {}, false],
  ];
  it.each(cases)('%s', (_, filter, over, expected) => {
    expect(filterHolds(aTask({ number: 1, ...over }), filter, ctx)).toBe(expected);
  });
});

describe('changing filters', () => {
  it('adds a kind with any, toggles values, and removes a filter left empty', () => {
    let f = toggleValue([], 'state', 'ready');
    expect(f).toEqual([{ key: 'state', op: 'any', values: ['ready'] }]);
    f = toggleValue(flipOperator(f, 0), 'state', 'blocked');
    expect(f).toEqual([{ key: 'state', op: 'none', values: ['ready', 'blocked'] }]);
    f = toggleValue(toggleValue(f, 'state', 'ready'), 'state', 'blocked');
    expect(f).toEqual([]);
  });

  it('keeps one due filter, replaced in place, and steps its operator', () => {
    let f = setDue([{ key: 'waiting' }], 'overdue');
    f = setDue([...f, { key: 'review' }], 'before', '2026-12-24');
    expect(f).toEqual([{ key: 'waiting' }, { key: 'due', op: 'before', day: '2026-12-24' }, { key: 'review' }]);
    expect(flipOperator(setDue([], 'none'), 0)).toEqual([{ key: 'due', op: 'overdue' }]);
    expect(toggleWaiting(toggleWaiting([]))).toEqual([]);
  });

  it('reads saved filter lists leniently', () => {
    expect(parseFilters('state')).toEqual([]);
    expect(parseFilters([{ key: 'state', op: 'any', values: ['ready', 3] }, { key: 'due', op: 'before' }, { key: 'zzz' }, { key: 'waiting', op: 'x' }])).toEqual([
      { key: 'state', op: 'any', values: ['ready'] },
      { key: 'waiting' },
    ]);
    expect(sameFilters([{ key: 'state', op: 'any', values: ['a', 'b'] }], [{ key: 'state', op: 'any', values: ['b', 'a'] }])).toBe(true);
    expect(sameFilters([{ key: 'state', op: 'any', values: ['a'] }], [{ key: 'state', op: 'none', values: ['a'] }])).toBe(false);
  });
});

describe('which tasks show', () => {
  const day = 86_400_000;
  const ago = (ms: number) => new Date(NOW - ms).toISOString();
  it.each<[string, Partial<BoardTask>, 'week' | 'month' | 'all' | 'none', boolean, boolean]>([
    ['open task always', { state: 'claimed', updated_at: ago(400 * day) }, 'none', false, true],
    ['completed 6 days ago in week', { state: 'completed', updated_at: ago(6 * day) }, 'week', false, true],
    ['completed 8 days ago not in week', { state: 'completed', updated_at: ago(8 * day) }, 'week', false, false],
    ['failed 30 days ago in month', { state: 'failed', updated_at: ago(30 * day) }, 'month', false, true],
    ['completed 32 days ago not in month', { state: 'completed', updated_at: ago(32 * day) }, 'month', false, false],
    ['completed old, all', { state: 'completed', updated_at: ago(900 * day) }, 'all', false, true],
    ['completed now, none', { state: 'completed', updated_at: ago(0) }, 'none', false, false],
    ['cancelled, switch off', { state: 'cancelled', updated_at: ago(0) }, 'all', false, false],
    ['cancelled, switch on, even with none', { state: 'cancelled', updated_at: ago(900 * day) }, 'none', true, true],
  ])('%s', (_, over, finished, cancelled, expected) => {
    expect(passesDisplay(aTask({ number: 1, ...over }), { finished, cancelled }, NOW)).toBe(expected);
  });

  it('searches title and key without regard to case', () => {
    const t = aTask({ number: 12, title: 'Move the Mailer' });
    expect(matchesSearch(t, 'mailer')).toBe(true);
    expect(matchesSearch(t, 'nw-12')).toBe(true);
    expect(matchesSearch(t, 'nw-13')).toBe(false);
  });
});
