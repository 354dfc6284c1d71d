// The filter menu's kinds and values with their counts, and the words of the filter bar.
import type { Person } from '../../../../core/api/types.ts';
import { type DueOp, type TaskContext, type TaskFilter, taskValues, type ValueKey, waitsOnReader } from './filters.ts';
import type { BoardTask, TaskLabel } from './task-record.ts';

export type FilterKind = ValueKey | 'due';

export const FILTER_KINDS: readonly { kind: FilterKind; label: string }[] = [
  { kind: 'state', label: 'State' },
  { kind: 'who', label: 'Who' },
  { kind: 'label', label: 'Label' },
  { kind: 'due', label: 'Due date' },
  { kind: 'session', label: 'Session' },
  { kind: 'made_by', label: 'Made by' },
];

export const kindLabel = (kind: FilterKind): string => FILTER_KINDS.find((k) => k.kind === kind)?.label ?? kind;

const STATE_WORDS: [string, string][] = [
  ['waiting', 'Waiting'],
  ['ready', 'Ready'],
  ['claimed', 'Claimed'],
  ['blocked', 'Blocked'],
  ['completed', 'Finished'],
  ['failed', 'Failed'],
  ['cancelled', 'Cancelled'],
];
const SESSION_WORDS: [string, string][] = [
  ['running', 'Running'],
  ['waiting_on_you', 'Waiting on you'],
  ['idle', 'Idle'],
  ['private', 'Private'],
  ['offline', 'Machine offline'],
  ['none', 'No session'],
];
export const DUE_CHOICES: readonly { op: DueOp; label: string }[] = [
  { op: 'overdue', label: 'Overdue' },
  { op: 'this_week', label: 'This week' },
  { op: 'next_week', label: 'Next week' },
  { op: 'none', label: 'No due date' },
  { op: 'before', label: 'Before a date' },
];

export interface Choice {
  value: string;
  label: string;
  count: number;
  color?: string;
}

/** The values a kind offers, each with the number of tasks having it. */
export function filterChoices(
  kind: ValueKey,
  tasks: readonly BoardTask[],
  ctx: Pick<TaskContext, 'facts'>,
  members: readonly Person[],
  labels: readonly TaskLabel[],
): Choice[] {
  const counts = new Map<string, number>();
  for (const t of tasks) for (const v of taskValues(t, kind, ctx.facts)) counts.set(v, (counts.get(v) ?? 0) + 1);
  const choice = (value: string, label: string, color?: string): Choice => ({ value, label, count: counts.get(value) ?? 0, ...(color ? { color } : {}) });
  switch (kind) {
    case 'state':
      return STATE_WORDS.map(([v, l]) => choice(v, l));
    case 'session':
      return SESSION_WORDS.map(([v, l]) => choice(v, l));
    case 'label':
      return [...labels.map((l) => choice(l.id, l.name, l.color)), choice('none', 'No label')];
    case 'who':
      return [...members.map((m) => choice(m.id, m.display_name)), choice('nobody', 'Nobody yet')];
    case 'made_by':
      return members.map((m) => choice(m.id, m.display_name));
  }
}

/** The tasks blocked on the reader, counted beside "Waiting on me". */
export const blockedOnReader = (tasks: readonly BoardTask[], ctx: Pick<TaskContext, 'meId' | 'facts'>): number =>
  tasks.reduce((n, t) => (t.state === 'blocked' && waitsOnReader(t, ctx) ? n + 1 : n), 0);

/** Choices whose label holds the typed text, case-insensitive. */
export function matching<T extends { label: string }>(choices: readonly T[], text: string): T[] {
  const needle = text.trim().toLowerCase();
  return needle ? choices.filter((c) => c.label.toLowerCase().includes(needle)) : [...choices];
}

export interface Segment {
  kind: string;
  /** Null for the segments without an operator button. */
  operator: string | null;
  values: { label: string; color?: string; pill?: string }[];
}

const dayWords = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });
export const beforeLabel = (day: string): string => `Before ${dayWords.format(Date.parse(`${day}T00:00:00Z`))}`;

/** The words of one filter in the filter bar. */
export function segmentOf(filter: TaskFilter, names: { people: ReadonlyMap<string, string>; labels: readonly TaskLabel[] }): Segment {
  if (filter.key === 'waiting') return { kind: 'Waiting on me', operator: null, values: [] };
  if (filter.key === 'review') return { kind: 'Show', operator: null, values: [{ label: 'is' }, { label: 'In review' }] };
  if (filter.key === 'due') {
    if (filter.op === 'before') return { kind: 'Due date', operator: 'is before', values: [{ label: dayWords.format(Date.parse(`${filter.day}T00:00:00Z`)) }] };
    return { kind: 'Due date', operator: 'is', values: [{ label: DUE_CHOICES.find((c) => c.op === filter.op)?.label ?? filter.op }] };
  }
  const many = filter.values.length > 1;
  const operator = filter.op === 'any' ? (many ? 'is any of' : 'is') : many ? 'is none of' : 'is not';
  const words = (list: [string, string][], v: string) => list.find(([k]) => k === v)?.[1] ?? v;
  const person = (v: string) => (v === 'nobody' ? 'Nobody yet' : (names.people.get(v) ?? 'Someone'));
  let values: Segment['values'];
  switch (filter.key) {
    case 'state':
      values = filter.values.map((v) => ({ label: words(STATE_WORDS, v), pill: v }));
      break;
    case 'label':
      values = filter.values.map((v) => {
        const l = names.labels.find((x) => x.id === v);
        return v === 'none' ? { label: 'No label' } : { label: l?.name ?? 'A label', color: l?.color };
      });
      break;
    case 'session':
      values = [{ label: many ? `${filter.values.length} kinds` : words(SESSION_WORDS, filter.values[0] ?? '') }];
      break;
    case 'who':
    case 'made_by':
      values = [{ label: many ? `${filter.values.length} people` : person(filter.values[0] ?? '') }];
      break;
  }
  return { kind: kindLabel(filter.key), operator, values };
}
