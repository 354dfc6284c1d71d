// The people a task is with, as rows and cards show them.
import type { Person } from '../../../../core/api/types.ts';
import type { TaskFacts } from './session-facts.ts';
import type { BoardTask } from './task-record.ts';

/** Holder, the person it is blocked on, the assignee and the owners of its sessions, each once. */
export function peopleOf(task: BoardTask, facts: TaskFacts): Person[] {
  const out: Person[] = [];
  const add = (p: Person | null) => {
    if (p && !out.some((o) => o.id === p.id)) out.push(p);
  };
  if (task.state !== 'cancelled') add(task.holder);
  add(task.blocked_on);
  add(task.assignee);
  facts.owners.forEach(add);
  return out;
}
