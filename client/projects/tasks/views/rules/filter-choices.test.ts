import { describe, expect, it } from 'vitest';
import { ANA, aTask, BEN, factsOf, ME } from './fixtures.ts';
import { blockedOnReader, filterChoices, matching, segmentOf } from './filter-choices.ts';
import type { TaskFilter } from './filters.ts';

const bug = { id: 'l1', name: 'bug', color: '#F085B4' };
const tasks = [
  aTask({ number: 1, state: 'blocked', blocked_on: ME, holder: ANA, labels: [bug] }),
  aTask({ number: 2, state: 'ready', assignee: BEN }),
  aTask({ number: 3, state: 'ready' }),
];
const ctx = { meId: ME.id, facts: factsOf([]) };

describe('filter choices', () => {
  it('counts the tasks having each value', () => {
    expect(filterChoices('state', tasks, ctx, [], []).filter((c) => c.count).map((c) => [c.label, c.count])).toEqual([
      ['Ready', 2],
      ['Blocked', 1],
    ]);
    expect(filterChoices('who', tasks, ctx, [ME, ANA, BEN], []).map((c) => [c.label, c.count])).toEqual([
      ['Mara Quist', 0],
      ['Ana Ortiz', 1],
      ['Ben Hale', 1],
      ['Nobody yet', 1],
    ]);
    expect(filterChoices('label', tasks, ctx, [], [bug]).map((c) => [c.label, c.count])).toEqual([
      ['bug', 1],
      ['No label', 2],
    ]);
    expect(filterChoices('session', tasks, ctx, [], []).find((c) => c.value === 'none')?.count).toBe(3);
    expect(blockedOnReader(tasks, ctx)).toBe(1);
    expect(matching(filterChoices('state', tasks, ctx, [], []), 'ED').map((c) => c.label)).toEqual(['Claimed', 'Blocked', 'Finished', 'Failed', 'Cancelled']);
  });

  it.each<[TaskFilter, string, string | null, string[]]>([
    [{ key: 'state', op: 'any', values: ['ready'] }, 'State', 'is', ['Ready']],
    [{ key: 'state', op: 'none', values: ['ready', 'completed'] }, 'State', 'is none of', ['Ready', 'Finished']],
    [{ key: 'who', op: 'any', values: [ANA.id, BEN.id] }, 'Who', 'is any of', ['2 people']],
    [{ key: 'who', op: 'none', values: ['nobody'] }, 'Who', 'is not', ['Nobody yet']],
    [{ key: 'session', op: 'any', values: ['idle', 'running'] }, 'Session', 'is any of', ['2 kinds']],
    [{ key: 'label', op: 'any', values: ['l1', 'none'] }, 'Label', 'is any of', ['bug', 'No label']],
    [{ key: 'due', op: 'next_week' }, 'Due date', 'is', ['Next week']],
    [{ key: 'due', op: 'before', day: '2026-12-24' }, 'Due date', 'is before', ['Dec 24']],
    [{ key: 'waiting' }, 'Waiting on me', null, []],
    [{ key: 'review' }, 'Show', null, ['is', 'In review']],
  ])('the bar reads %j', (filter, kind, operator, values) => {
    const s = segmentOf(filter, { people: new Map([[ANA.id, ANA.display_name]]), labels: [bug] });
    expect([s.kind, s.operator, s.values.map((v) => v.label)]).toEqual([kind, operator, values]);
  });
});
