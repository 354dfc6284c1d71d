// Task filters: what each one holds for, and how picking a value changes the list of filters.
import { type BoardTask, taskPerson } from './task-record.ts';
import { factsFor, type TaskFacts } from './session-facts.ts';

export type DueOp = 'overdue' | 'this_week' | 'next_week' | 'none' | 'before';
export type ValueKey = 'state' | 'who' | 'label' | 'session' | 'made_by';

export type TaskFilter =
  | { key: 'waiting' }
  | { key: 'review' }
  | { key: 'due'; op: DueOp; day?: string }
  | { key: ValueKey; op: 'any' | 'none'; values: string[] };

export const VALUE_KEYS: readonly ValueKey[] = ['state', 'who', 'label', 'session', 'made_by'];
const DUE_OPS: readonly DueOp[] = ['overdue', 'this_week', 'next_week', 'none', 'before'];

/** What the filters need besides the task: the reader, the clock and the session facts. */
export interface TaskContext {
  meId: string;
  /** Today as a local calendar day, YYYY-MM-DD. */
  today: string;
  facts: ReadonlyMap<number, TaskFacts>;
}

/** Blocked on the reader, or claimed with a live session of the reader's that waits on them. */
export function waitsOnReader(task: BoardTask, ctx: Pick<TaskContext, 'meId' | 'facts'>): boolean {
  if (task.state === 'blocked') return task.blocked_on?.id === ctx.meId;
  if (task.state !== 'claimed') return false;
  const live = factsFor(ctx.facts, task.number).live;
  return live !== null && live.state === 'waiting_on_you' && live.owner.id === ctx.meId;
}

/** Claimed, one of its sessions idle, and no report posted on it. */
export function inReview(task: BoardTask, facts: ReadonlyMap<number, TaskFacts>): boolean {
  if (task.state !== 'claimed') return false;
  const f = factsFor(facts, task.number);
  return f.reports === 0 && f.live?.state === 'idle';
}

/** The calendar day `days` after a YYYY-MM-DD day. */
export function addDays(day: string, days: number): string {
  const [y, m, d] = day.split('-').map(Number);
  const date = new Date(Date.UTC(y ?? 1970, (m ?? 1) - 1, (d ?? 1) + days));
  return date.toISOString().slice(0, 10);
}

/** The Monday of the week (Monday to Sunday) that holds the day. */
export function mondayOf(day: string): string {
  const [y, m, d] = day.split('-').map(Number);
  const weekday = (new Date(Date.UTC(y ?? 1970, (m ?? 1) - 1, d ?? 1)).getUTCDay() + 6) % 7;
  return addDays(day, -weekday);
}

function dueHolds(task: BoardTask, op: DueOp, day: string | undefined, today: string): boolean {
  const due = task.due_on;
  switch (op) {
    case 'none':
      return due === null;
    case 'before':
      return due !== null && day !== undefined && due < day;
    case 'overdue':
      return due !== null && due < today && task.state !== 'completed' && task.state !== 'cancelled';
    case 'this_week':
    case 'next_week': {
      if (due === null) return false;
      const start = addDays(mondayOf(today), op === 'this_week' ? 0 : 7);
      return due >= start && due <= addDays(start, 6);
    }
  }
}

/** A task's values for a kind of filter. */
export function taskValues(task: BoardTask, key: ValueKey, facts: ReadonlyMap<number, TaskFacts>): string[] {
  switch (key) {
    case 'state':
      return [task.state];
    case 'who':
      return [taskPerson(task)?.id ?? 'nobody'];
    case 'label':
      return task.labels.length ? task.labels.map((l) => l.id) : ['none'];
    case 'session':
      return [factsFor(facts, task.number).live?.state ?? 'none'];
    case 'made_by':
      return [task.created_by?.id ?? 'nobody'];
  }
}

export function filterHolds(task: BoardTask, filter: TaskFilter, ctx: TaskContext): boolean {
  switch (filter.key) {
    case 'waiting':
      return waitsOnReader(task, ctx);
    case 'review':
      return inReview(task, ctx.facts);
    case 'due':
      return dueHolds(task, filter.op, filter.day, ctx.today);
    default: {
      if (filter.values.length === 0) return true;
      const mine = taskValues(task, filter.key, ctx.facts);
      const hit = mine.some((v) => filter.values.includes(v));
      return filter.op === 'any' ? hit : !hit;
    }
  }
}

export const filtersHold = (task: BoardTask, filters: readonly TaskFilter[], ctx: TaskContext): boolean =>
  filters.every((f) => filterHolds(task, f, ctx));

/** Adds the value to the kind's filter (made with `any` when missing); a filter left empty goes. */
export function toggleValue(filters: readonly TaskFilter[], key: ValueKey, value: string): TaskFilter[] {
  const at = filters.findIndex((f) => f.key === key);
  if (at < 0) return [...filters, { key, op: 'any', values: [value] }];
  const current = filters[at] as Extract<TaskFilter, { values: string[] }>;
  const values = current.values.includes(value) ? current.values.filter((v) => v !== value) : [...current.values, value];
  const next = [...filters];
  if (values.length === 0) next.splice(at, 1);
  else next[at] = { ...current, values };
  return next;
}

/** A due filter replaces any earlier one, in its place. */
export function setDue(filters: readonly TaskFilter[], op: DueOp, day?: string): TaskFilter[] {
  const due: TaskFilter = op === 'before' ? { key: 'due', op, day } : { key: 'due', op };
  const at = filters.findIndex((f) => f.key === 'due');
  if (at < 0) return [...filters, due];
  const next = [...filters];
  next[at] = due;
  return next;
}

/** Switches "Waiting on me" on or off. */
export function toggleWaiting(filters: readonly TaskFilter[]): TaskFilter[] {
  return filters.some((f) => f.key === 'waiting') ? filters.filter((f) => f.key !== 'waiting') : [...filters, { key: 'waiting' }];
}

/** The operator button: `any` and `none` swap; a due filter steps through the due choices. */
export function flipOperator(filters: readonly TaskFilter[], index: number): TaskFilter[] {
  const f = filters[index];
  if (!f) return [...filters];
  const next = [...filters];
  if (f.key === 'due') {
    if (f.op === 'before') return next;
    const order: DueOp[] = ['overdue', 'this_week', 'next_week', 'none'];
    next[index] = { key: 'due', op: order[(order.indexOf(f.op) + 1) % order.length] ?? 'overdue' };
  } else if (f.key !== 'waiting' && f.key !== 'review') {
    next[index] = { ...f, op: f.op === 'any' ? 'none' : 'any' };
  }
  return next;
}

/** A stored or saved filter list; anything that is not a list reads as empty, unknown entries are dropped. */
export function parseFilters(raw: unknown): TaskFilter[] {
  if (!Array.isArray(raw)) return [];
  const out: TaskFilter[] = [];
  for (const item of raw) {
    if (!item || typeof item !== 'object') continue;
    const f = item as Record<string, unknown>;
    if (f.key === 'waiting' || f.key === 'review') out.push({ key: f.key });
    else if (f.key === 'due' && DUE_OPS.includes(f.op as DueOp)) {
      const op = f.op as DueOp;
      if (op === 'before') {
        if (typeof f.day === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(f.day)) out.push({ key: 'due', op, day: f.day });
      } else out.push({ key: 'due', op });
    } else if (VALUE_KEYS.includes(f.key as ValueKey) && (f.op === 'any' || f.op === 'none')) {
      const values = Array.isArray(f.values) ? f.values.filter((v): v is string => typeof v === 'string') : [];
      out.push({ key: f.key as ValueKey, op: f.op, values });
    }
  }
  return out;
}

const canonical = (f: TaskFilter): string =>
  JSON.stringify('values' in f ? { key: f.key, op: f.op, values: [...f.values].sort() } : f.key === 'due' ? { key: 'due', op: f.op, day: f.day ?? null } : { key: f.key });

export function sameFilters(a: readonly TaskFilter[], b: readonly TaskFilter[]): boolean {
  return a.length === b.length && a.every((f, i) => canonical(f) === canonical(b[i] as TaskFilter));
}
