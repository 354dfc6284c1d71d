import { describe, expect, it } from 'vitest';
import { aTask, NOW, TODAY } from './fixtures.ts';
import { applyTaskRecord, oneChanged, reorderOne } from './incremental.ts';
import { orderTasks } from './ordering.ts';
import { shownTasks } from './shown.ts';
import { TASK_STATES, type BoardTask } from './task-record.ts';
import { defaultTaskDisplay } from '../../../../core/prefs/shapes.ts';

// A small seeded generator, so a failure can be replayed.
function random(seed: number) {
  let s = seed;
  return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

describe('one task event applied in place', () => {
  it('gives the same shown order as working it all out again, for every order and direction', () => {
    const r = random(7);
    const day = (n: number) => new Date(NOW - n * 3_600_000).toISOString();
    let list: BoardTask[] = Array.from({ length: 60 }, (_, i) =>
      aTask({ number: i + 1, state: TASK_STATES[Math.floor(r() * 7)]!, updated_at: day(Math.floor(r() * 300)), due_on: r() < 0.5 ? `2026-12-${10 + Math.floor(r() * 20)}` : null }),
    );
    const ctx = { meId: 'u-me', today: TODAY, facts: new Map() };
    for (const order of ['updated', 'due', 'number'] as const) {
      for (const ascending of [true, false]) {
        const display = { ...defaultTaskDisplay(), order, ascending, finished: 'week' as const };
        const full = (tasks: BoardTask[]) => orderTasks(shownTasks({ tasks, display, filters: [], search: '', ctx, now: NOW }), display);
        let shown = full(list);
        for (let step = 0; step < 40; step++) {
          const old = list[Math.floor(r() * list.length)]!;
          const changed = { ...old, state: TASK_STATES[Math.floor(r() * 7)]!, updated_at: day(Math.floor(r() * 300)) };
          const next = applyTaskRecord(list, changed);
          const change = oneChanged(list, next)!;
          expect(change.now).toBe(changed);
          const still = shownTasks({ tasks: [changed], display, filters: [], search: '', ctx, now: NOW }).length === 1;
          shown = reorderOne(shown, change, still, display);
          list = next;
          expect(shown.map((t) => t.number)).toEqual(full(list).map((t) => t.number));
        }
      }
    }
  });

  it('knows when more than one task changed, and adds a new task at the end', () => {
    const a = [aTask({ number: 1 }), aTask({ number: 2 })];
    expect(oneChanged(a, [aTask({ number: 1 }), aTask({ number: 2 })])).toBeNull();
    expect(oneChanged(a, [...a])).toBeNull();
    expect(oneChanged(a, [a[0]!])).toBeNull();
    expect(applyTaskRecord(a, aTask({ number: 3 })).map((t) => t.number)).toEqual([1, 2, 3]);
  });
});
