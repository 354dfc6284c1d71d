// The due text of a task row beside the new-session box.
import { describe, expect, it } from 'vitest';
import { dueText, type PickTask } from './TaskPicker.tsx';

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
