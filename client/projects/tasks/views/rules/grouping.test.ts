import { describe, expect, it } from 'vitest';
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';
import { defaultTaskDisplay } from '../../../../core/prefs/shapes.ts';
import { ANA, aLive, aTask, BEN, factsOf, ME, TODAY } from './fixtures.ts';
import { groupTasks } from './grouping.ts';
import { chooseOrder, compareTasks, orderTasks } from './ordering.ts';
import type { BoardTask } from './task-record.ts';

const facts = factsOf([[2, { sessions: 1, live: aLive({ state: 'waiting_on_you' }) }]]);
const ctx = { meId: ME.id, today: TODAY, facts };
const display = (over: Partial<TaskDisplay>): TaskDisplay => ({ ...defaultTaskDisplay(), ...over });
const names = (input: Parameters<typeof groupTasks>[0]) => groupTasks(input).map((g) => [g.name, g.tasks.map((t) => t.number)]);

describe('grouping', () => {
  const tasks: BoardTask[] = [
    aTask({ number: 1, state: 'blocked', blocked_on: ME, holder: ANA }),
    aTask({ number: 2, state: 'claimed', holder: ME }),
    aTask({ number: 3, state: 'claimed', holder: ANA }),
    aTask({ number: 4, state: 'ready' }),
    aTask({ number: 5, state: 'completed', holder: BEN }),
    aTask({ number: 6, state: 'cancelled' }),
  ];

  it('by state: waiting on you first and not repeated, hints by what asks', () => {
    const groups = groupTasks({ tasks, display: display({ cancelled: true }), ctx });
    expect(groups.map((g) => [g.name, g.hint, g.tasks.map((t) => t.number)])).toEqual([
      ['Waiting on you', 'a session asks you something', [1, 2]],
      ['Claimed', 'held on a lease', [3]],
      ['Ready', 'anyone can claim', [4]],
      ['Finished', 'this week', [5]],
      ['Cancelled', 'stopped', [6]],
    ]);
    expect(groupTasks({ tasks: tasks.slice(0, 1), display: display({}), ctx })[0]!.hint).toBe('a person asks you something');
  });

  it('by state with empty groups keeps all but Waiting on you and Failed, and drops Finished for none', () => {
    expect(names({ tasks: [tasks[3]!], display: display({ empty: true, finished: 'none' }), ctx })).toEqual([
      ['Claimed', []],
      ['Blocked', []],
      ['Ready', [4]],
      ['Waiting', []],
    ]);
  });

  it('by label: a task in each of its labels, sorted by name, No label last', () => {
    const z = { id: 'z', name: 'zeta', color: '#5FC98C' };
    const a = { id: 'a', name: 'alpha', color: '#4FBDB5' };
    const input = [aTask({ number: 1, labels: [z, a] }), aTask({ number: 2 }), aTask({ number: 3, labels: [z] })];
    expect(names({ tasks: input, display: display({ group: 'label' }), ctx })).toEqual([
      ['alpha', [1]],
      ['zeta', [1, 3]],
      ['No label', [2]],
    ]);
  });

  it('by person: who the task is with, Nobody yet last', () => {
    expect(names({ tasks, display: display({ group: 'person' }), ctx })).toEqual([
      ['Ana Ortiz', [1, 3]],
      ['Ben Hale', [5]],
      ['Mara Quist', [2]],
      ['Nobody yet', [4, 6]],
    ]);
  });

  it('by due date, counting days from today', () => {
    const due = ['2026-12-15', TODAY, '2026-12-17', '2026-12-22', '2026-12-23', '2026-12-30', null];
    const input = due.map((d, i) => aTask({ number: i + 1, due_on: d }));
    expect(names({ tasks: input, display: display({ group: 'due' }), ctx })).toEqual([
      ['Overdue', [1]],
      ['Today', [2]],
      ['This week', [3, 4]],
      ['Next week', [5]],
      ['Later', [6]],
      ['No due date', [7]],
    ]);
  });
});

describe('ordering', () => {
  const a = aTask({ number: 1, due_on: '2026-12-20', updated_at: '2026-12-01T00:00:00Z' });
  const b = aTask({ number: 2, due_on: null, updated_at: '2026-12-09T00:00:00Z' });
  const c = aTask({ number: 3, due_on: '2026-12-18', updated_at: '2026-12-02T00:00:00Z' });
  const d = aTask({ number: 4, due_on: '2026-12-18', updated_at: '2026-12-05T00:00:00Z' });
  const order = (o: 'due' | 'number' | 'updated', ascending: boolean) => orderTasks([a, b, c, d], { order: o, ascending }).map((t) => t.number);

  it.each<['due' | 'number' | 'updated', boolean, number[]]>([
    ['due', true, [3, 4, 1, 2]],
    ['due', false, [1, 4, 3, 2]],
    ['number', true, [1, 2, 3, 4]],
    ['number', false, [4, 3, 2, 1]],
    ['updated', false, [2, 4, 3, 1]],
    ['updated', true, [1, 3, 4, 2]],
  ])('by %s, ascending %s', (o, asc, expected) => {
    expect(order(o, asc)).toEqual(expected);
  });

  it('undated tasks stay last both ways, and picking an order sets its direction', () => {
    expect(compareTasks(b, a, 'due', true)).toBeGreaterThan(0);
    expect(compareTasks(b, a, 'due', false)).toBeGreaterThan(0);
    expect(chooseOrder({ order: 'due', ascending: true }, 'updated').ascending).toBe(false);
    expect(chooseOrder({ order: 'updated', ascending: false }, 'number').ascending).toBe(true);
  });
});
