// The due text of a task row beside the new-session box.
import { describe, expect, it } from 'vitest';
import { dueText, pickTasks, type PickTask } from './TaskPicker.tsx';

const now = new Date(2026, 2, 2, 9, 0).getTime(); // a Monday
const task = (fields: Partial<PickTask>): PickTask => ({ number: 1, key: 'SHOP-1', title: 'T', state: 'ready', ...fields });

describe('dueText', () => {
  it.each([
    [{ needs: [{ key: 'SHOP-2', state: 'ready' }, { key: 'SHOP-3', state: 'done' }], due: '2026-03-03' }, 'After SHOP-2'],
    [{ needs: [{ key: 'SHOP-3', state: 'done' }] }, 'No date'],
    [{ due: null }, 'No date'],
    [{ due: '2026-03-04' }, 'Wed'],
    [{ due: '2026-03-02' }, 'Mon'],
    [{ due: '2026-03-20' }, 'Mar 20'],
  ] as const)('%j reads %s', (fields, text) => {
    expect(dueText(task(fields as Partial<PickTask>), now)).toBe(text);
  });
});

describe('pickTasks', () => {
  // Records as the server answers them.
  const records = [
    { number: 1, key: 'SHOP-1', title: 'Menu', state: 'completed', holder: { id: 'u1' }, assignee: null, needs: [], due_on: null, labels: [] },
    { number: 2, key: 'SHOP-2', title: 'Wine', state: 'claimed', holder: { id: 'u2' }, assignee: null, needs: [1, 3], due_on: '2026-03-04', labels: [{ name: 'Bar' }] },
    { number: 3, key: 'SHOP-3', title: 'Glasses', state: 'ready', holder: null, assignee: { id: 'u2' }, needs: [9], due_on: null, labels: [] },
  ];

  it('reads who holds a claimed task, the due day and what each needed task is', () => {
    const [menu, wine, glasses] = pickTasks(records);
    expect(menu.claimed_by).toBeNull();
    expect(wine).toMatchObject({ claimed_by: { id: 'u2' }, due: '2026-03-04', needs: [{ key: 'SHOP-1', state: 'done' }, { key: 'SHOP-3', state: 'ready' }] });
    expect(glasses).toMatchObject({ assignee: { id: 'u2' }, needs: [{ key: 'SHOP-9', state: '' }] });
    expect(dueText(wine, now)).toBe('After SHOP-3');
  });
});
