// Who a task is with, written the one way lists, cards and the task page use.
import type { Person } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/people.ts';
import type { Task } from './task.ts';

/** "You" for the reader, else the display name. */
export function nameOrYou(person: Person, readerId: string | null, you = 'You'): string {
  return person.id === readerId ? you : person.display_name;
}

/** "you" for the reader, else the first name. */
export function firstOrYou(person: Person, readerId: string | null): string {
  return person.id === readerId ? 'you' : firstName(person.display_name) || person.display_name;
}

/** The person line of lists and cards. */
export function withWhom(task: Pick<Task, 'state' | 'holder' | 'assignee'>, readerId: string | null): string {
  switch (task.state) {
    case 'claimed':
    case 'blocked':
    case 'completed':
    case 'failed':
      return task.holder ? nameOrYou(task.holder, readerId) : 'Nobody';
    case 'cancelled':
      return 'Nobody';
    case 'waiting':
    case 'ready':
      if (task.assignee) return task.assignee.id === readerId ? 'For you' : `For ${task.assignee.display_name}`;
      return task.state === 'waiting' ? 'Anyone, once ready' : 'Anyone can claim';
  }
}

export interface PanelPerson {
  label: 'Waiting for' | 'Claimed by' | 'Done by' | 'For';
  /** The person named, or "Anyone" when nobody is. */
  name: string;
  person: Person | null;
}

/** The page's side panel person line. */
export function panelPerson(task: Pick<Task, 'state' | 'holder' | 'assignee' | 'blocked_on'>, readerId: string | null): PanelPerson {
  const named = (label: PanelPerson['label'], person: Person | null): PanelPerson => ({
    label,
    person,
    name: person ? nameOrYou(person, readerId, 'you') : 'Anyone',
  });
  switch (task.state) {
    case 'blocked':
      return named('Waiting for', task.blocked_on);
    case 'claimed':
      return named('Claimed by', task.holder);
    case 'completed':
    case 'failed':
    case 'cancelled':
      return named('Done by', task.holder);
    default:
      return named('For', task.assignee);
  }
}
