// Tasks, read from the project's log until they have records of their own.
import { eventsOf } from './event-log.ts';
import type { StoreCore } from './core.ts';

export interface LoggedTask {
  number: number;
  title: string;
  state: string;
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
    if (['completed', 'cancelled', 'failed'].includes(state)) task.state = 'done';
    else if (['claimed', 'renewed'].includes(state)) task.state = 'claimed';
    else if (['reopened', 'released', 'created', 'ready', 'lease_expired', 'unblocked'].includes(state)) {
      task.state = state === 'created' && event.payload.needs && (event.payload.needs as unknown[]).length ? 'waiting' : 'ready';
    }
    tasks.set(number, task);
  }
  return tasks;
}
