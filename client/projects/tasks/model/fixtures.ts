// Made-up task records for tests.
import type { Person } from '../../../core/api/types.ts';
import type { Label, Task } from './task.ts';

export const ann: Person = { id: 'u-ann', display_name: 'Ann Lee' };
export const bob: Person = { id: 'u-bob', display_name: 'Bob Stone' };
export const cy: Person = { id: 'u-cy', display_name: 'Cy Park' };

export function aLabel(name: string, extra: Partial<Label> = {}): Label {
  return { id: `l-${name}`, name, color: '#5FC98C', ...extra };
}

/** Task number `number` of project "ABC", ready for anyone, overridden where a test cares. */
export function aTask(number: number, extra: Partial<Task> = {}): Task {
  return {
    id: `t-${number}`,
    number,
    key: `ABC-${number}`,
    title: `Task ${number}`,
    description: '',
    kind: 'task',
    state: 'ready',
    holder: null,
    assignee: null,
    blocked_on: null,
    block_reason: null,
    lease_expires_at: null,
    needs: [],
    labels: [],
    due_on: null,
    outcome: null,
    thread_id: `th-${number}`,
    comments: 0,
    created_by: ann,
    created_at: '2026-12-01T10:00:00Z',
    updated_at: '2026-12-01T10:00:00Z',
    from_thread: null,
    ...extra,
  };
}
