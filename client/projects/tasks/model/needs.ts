// What a waiting task waits for, and which tasks need a task.
import { joinAnd } from './join.ts';
import type { Task } from './task.ts';

type Known = Pick<Task, 'key' | 'state'>;
/** Any lookup by number: a Map, or a light view over a list. */
type Lookup = { get(number: number): Known | undefined };

/** A task's key from the list, or "<project key>-<number>" when the list does not know it. */
export function keyOf(number: number, tasks: Lookup, projectKey: string): string {
  return tasks.get(number)?.key || `${projectKey}-${number}`;
}

export function indexTasks<T extends Known & Pick<Task, 'number'>>(tasks: readonly T[]): Map<number, T> {
  return new Map(tasks.map((t) => [t.number, t]));
}

/** The needed tasks not yet completed, or all of them when every one is. */
export function waitedFor(needs: readonly number[], tasks: Lookup): number[] {
  const open = needs.filter((n) => tasks.get(n)?.state !== 'completed');
  return open.length ? open : [...needs];
}

/** "After ABC-1, ABC-2 and ABC-4", or null for a task that needs nothing. */
export function afterText(needs: readonly number[], tasks: Lookup, projectKey: string): string | null {
  if (!needs.length) return null;
  return `After ${joinAnd(waitedFor(needs, tasks).map((n) => keyOf(n, tasks, projectKey)))}`;
}

/** A card's addition: "all done" or "<n> left". */
export function neededLeft(needs: readonly number[], tasks: Lookup): string | null {
  if (!needs.length) return null;
  const left = needs.filter((n) => tasks.get(n)?.state !== 'completed').length;
  return left === 0 ? 'all done' : `${left} left`;
}

/** The tasks that need this one, by number. */
export function neededBy<T extends Pick<Task, 'number' | 'needs'>>(number: number, tasks: readonly T[]): T[] {
  return tasks.filter((t) => t.needs.includes(number)).sort((a, b) => a.number - b.number);
}

/** The needs dialog's choices: every other task except cancelled ones. */
export function needsChoices<T extends Pick<Task, 'number' | 'state'>>(number: number, tasks: readonly T[]): T[] {
  return tasks.filter((t) => t.number !== number && t.state !== 'cancelled').sort((a, b) => a.number - b.number);
}
