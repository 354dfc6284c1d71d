// The groups of the list layout, by state, person, label, due date or none.
import type { Person } from '../../../../core/api/types.ts';
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';
import { type TaskContext, waitsOnReader } from './filters.ts';
import { type BoardTask, type TaskLabel, taskPerson } from './task-record.ts';

export type GroupDot = 'acc' | 'run' | 'fail' | 'off';

export interface TaskGroup {
  key: string;
  /** Empty for the single group of `none`, which has no header. */
  name: string;
  hint: string;
  dot: GroupDot;
  /** The label's colour, for label groups. */
  color?: string;
  /** The label the rows show, for label groups. */
  labelId?: string;
  tasks: BoardTask[];
}

export interface GroupInput {
  /** Shown tasks, already in order. */
  tasks: readonly BoardTask[];
  display: Pick<TaskDisplay, 'group' | 'finished' | 'cancelled' | 'empty'>;
  ctx: Pick<TaskContext, 'meId' | 'facts' | 'today'>;
  /** The project's labels and members, for empty groups. */
  labels?: readonly TaskLabel[];
  members?: readonly Person[];
}

const group = (key: string, name: string, dot: GroupDot, tasks: BoardTask[] = [], hint = ''): TaskGroup => ({ key, name, hint, dot, tasks });

/** Whole days from today to the due day, both local calendar days. */
export function dayDifference(due: string, today: string): number {
  return Math.round((Date.parse(`${due}T00:00:00Z`) - Date.parse(`${today}T00:00:00Z`)) / 86_400_000);
}

export function finishedHint(finished: TaskDisplay['finished']): string {
  return finished === 'week' ? 'this week' : finished === 'month' ? 'this month' : 'newest first';
}

function byState({ tasks, display, ctx }: GroupInput): TaskGroup[] {
  const waiting = group('waiting-on-you', 'Waiting on you', 'acc');
  const groups: Record<string, TaskGroup> = {
    claimed: group('claimed', 'Claimed', 'run', [], 'held on a lease'),
    blocked: group('blocked', 'Blocked', 'fail', [], 'held for a person'),
    ready: group('ready', 'Ready', 'off', [], 'anyone can claim'),
    waiting: group('waiting', 'Waiting', 'off', [], 'on other tasks'),
    completed: group('finished', 'Finished', 'off', [], finishedHint(display.finished)),
    failed: group('failed', 'Failed', 'fail', [], 'did not finish'),
    cancelled: group('cancelled', 'Cancelled', 'off', [], 'stopped'),
  };
  for (const t of tasks) {
    if (waitsOnReader(t, ctx)) waiting.tasks.push(t);
    else groups[t.state]?.tasks.push(t);
  }
  waiting.hint = waiting.tasks.some((t) => t.state === 'claimed') ? 'a session asks you something' : 'a person asks you something';
  const list = [waiting, groups.claimed, groups.blocked, groups.ready, groups.waiting] as TaskGroup[];
  if (display.finished !== 'none') list.push(groups.completed as TaskGroup);
  list.push(groups.failed as TaskGroup);
  if (display.cancelled) list.push(groups.cancelled as TaskGroup);
  return list.filter((g) => g.tasks.length > 0 || (display.empty && g.key !== 'waiting-on-you' && g.key !== 'failed'));
}

function byPerson({ tasks, display, members = [] }: GroupInput): TaskGroup[] {
  const people = new Map<string, TaskGroup>();
  const nobody = group('nobody', 'Nobody yet', 'off');
  if (display.empty) for (const m of members) people.set(m.id, group(`p:${m.id}`, m.display_name, 'off'));
  for (const t of tasks) {
    const p = taskPerson(t);
    if (!p) {
      nobody.tasks.push(t);
      continue;
    }
    let g = people.get(p.id);
    if (!g) people.set(p.id, (g = group(`p:${p.id}`, p.display_name, 'off')));
    g.tasks.push(t);
  }
  const list = [...people.values()].sort((a, b) => a.name.localeCompare(b.name));
  return [...list, nobody].filter((g) => g.tasks.length > 0 || display.empty);
}

function byLabel({ tasks, display, labels = [] }: GroupInput): TaskGroup[] {
  const groups = new Map<string, TaskGroup>();
  const none = group('no-label', 'No label', 'off');
  const ensure = (l: TaskLabel): TaskGroup => {
    let g = groups.get(l.id);
    if (!g) groups.set(l.id, (g = { ...group(`l:${l.id}`, l.name, 'off'), color: l.color, labelId: l.id }));
    return g;
  };
  if (display.empty) labels.forEach(ensure);
  for (const t of tasks) {
    if (t.labels.length === 0) none.tasks.push(t);
    for (const l of t.labels) ensure(l).tasks.push(t);
  }
  const list = [...groups.values()].sort((a, b) => a.name.localeCompare(b.name));
  return [...list, none].filter((g) => g.tasks.length > 0 || display.empty);
}

function byDue({ tasks, display, ctx }: GroupInput): TaskGroup[] {
  const list = [
    group('overdue', 'Overdue', 'off'),
    group('today', 'Today', 'off'),
    group('this-week', 'This week', 'off'),
    group('next-week', 'Next week', 'off'),
    group('later', 'Later', 'off'),
    group('no-due', 'No due date', 'off'),
  ] as [TaskGroup, TaskGroup, TaskGroup, TaskGroup, TaskGroup, TaskGroup];
  for (const t of tasks) {
    if (t.due_on === null) {
      list[5].tasks.push(t);
      continue;
    }
    const diff = dayDifference(t.due_on, ctx.today);
    const at = diff < 0 ? 0 : diff === 0 ? 1 : diff <= 6 ? 2 : diff <= 13 ? 3 : 4;
    list[at].tasks.push(t);
  }
  return list.filter((g) => g.tasks.length > 0 || display.empty);
}

export function groupTasks(input: GroupInput): TaskGroup[] {
  switch (input.display.group) {
    case 'state':
      return byState(input);
    case 'person':
      return byPerson(input);
    case 'label':
      return byLabel(input);
    case 'due':
      return byDue(input);
    case 'none':
      return [group('all', '', 'off', [...input.tasks])];
  }
}
