// The task record of the board and list: the shared task model, and the lookups the views use.
import type { Person } from '../../../../core/api/types.ts';
import type { Task as BoardTask } from '../../model/index.ts';

export { isFinished, parseTask as parseBoardTask, parseTasks as parseBoardTasks, TASK_STATES } from '../../model/index.ts';
export type { Label as TaskLabel, Task as BoardTask, TaskState } from '../../model/index.ts';

/** Who a task is with: the holder once held or finished, nobody when cancelled, else its assignee. */
export function taskPerson(task: Pick<BoardTask, 'state' | 'holder' | 'assignee'>): Person | null {
  switch (task.state) {
    case 'claimed':
    case 'blocked':
    case 'completed':
    case 'failed':
      return task.holder;
    case 'cancelled':
      return null;
    default:
      return task.assignee;
  }
}

/** Finds a task by number; a Map serves, and so does a light view over a list. */
export interface TaskLookup {
  get(number: number): Pick<BoardTask, 'key' | 'state'> | undefined;
}

/** A lookup over the list through an index of positions, shared while the positions stay the same. */
export function lookupOver(tasks: readonly BoardTask[], index: ReadonlyMap<number, number>): TaskLookup {
  return { get: (n) => {
    const at = index.get(n);
    return at === undefined ? undefined : tasks[at];
  } };
}

export function positionsOf(tasks: readonly BoardTask[]): Map<number, number> {
  const index = new Map<number, number>();
  tasks.forEach((t, i) => index.set(t.number, i));
  return index;
}
