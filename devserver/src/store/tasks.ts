// Tasks, read from the project's log until they have records of their own.
import { eventsOf } from './event-log.ts';
import type { StoreCore } from './core.ts';

export interface LoggedTask {
  number: number;
  title: string;
  state: string;
  /** Numbers of the tasks it waits for. */
  needs?: number[];
  /** Who a blocked task waits on. */
  blocked_on?: string | null;
}

/** Task titles and states by number, from the project's task events. */
export function tasksFromLog(core: StoreCore, projectId: string): Map<number, LoggedTask> {
  const tasks = new Map<number, LoggedTask>();
  for (const event of eventsOf(core, projectId)) {
    if (!event.kind.startsWith('task.')) continue;
    const number = event.payload.number;
    if (typeof number !== 'number') continue;
    const title = typeof event.payload.title === 'string' ? event.payload.title : undefined;
    const task = tasks.get(number) ?? { number, title: title ?? `Task ${number}`, state: 'open' };
    if (title) task.title = title;
    const state = event.kind.slice('task.'.length);
    if (Array.isArray(event.payload.needs)) task.needs = event.payload.needs.filter((n): n is number => typeof n === 'number');
    if (['completed', 'cancelled', 'failed'].includes(state)) task.state = 'done';
    else if (state === 'blocked') task.state = 'blocked';
    else if (['claimed', 'renewed'].includes(state)) task.state = 'claimed';
    else if (['reopened', 'released', 'created', 'ready', 'lease_expired', 'unblocked', 'needs'].includes(state)) {
      task.state = task.needs?.length ? 'waiting' : 'ready';
    }
    if (state === 'blocked') {
      const on = event.payload.person_id ?? (event.payload.person as { id?: unknown } | undefined)?.id;
      task.blocked_on = typeof on === 'string' ? on : null;
    } else if (task.state !== 'blocked') task.blocked_on = null;
    tasks.set(number, task);
  }
  // A task that waited on others is ready once every task it needs is done.
  for (const task of tasks.values()) {
    if (task.state === 'waiting' && task.needs!.every((n) => tasks.get(n)?.state === 'done')) task.state = 'ready';
  }
  return tasks;
}
