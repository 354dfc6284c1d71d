// The task family of the project event describer: a sentence for activity lines and History, and a
// shorter one for the task's own page, where the task is implied.
import type { EventEnvelope, Person } from '../../../core/api/types.ts';
import { joinAnd } from './join.ts';
import { dueFull } from './due.ts';
import { parsePerson, parseTask, type Task } from './task.ts';

type Described = Pick<EventEnvelope, 'kind' | 'payload'> & { created_at?: string };

export interface TaskSentence {
  text: string;
  /** The word chip the line carries, when it has one. */
  chip?: string;
  /** True when the sentence stands without the actor's name before it. */
  bare?: true;
  /** A chip with the task key opens the task. */
  task?: { number: number; key: string };
  /** Made from a Discuss thread. */
  fromThread?: true;
}

const shortDate = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

function leaseMinutesGranted(task: Task | null, at: string | undefined): number | null {
  if (!task?.lease_expires_at || !at) return null;
  const end = Date.parse(task.lease_expires_at);
  const start = Date.parse(at);
  if (Number.isNaN(end) || Number.isNaN(start)) return null;
  return Math.round((end - start) / 60_000);
}

function dayShort(day: string | null): string {
  const match = day ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(day) : null;
  return match ? shortDate.format(new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]))) : (day ?? '');
}

function labelNames(task: Task | null): string {
  return joinAnd((task?.labels ?? []).map((l) => l.name));
}

function neededKeys(task: Task | null, key: string): string {
  const projectKey = key.includes('-') ? key.slice(0, key.lastIndexOf('-')) : key;
  return joinAnd((task?.needs ?? []).map((n) => `${projectKey}-${n}`));
}

interface Facts {
  task: Task | null;
  key: string;
  /** "<KEY> <title>" */
  whole: string;
  person: Person | null;
  note: string;
  minutes: number | null;
}

function factsOf(event: Described): Facts {
  const payload = event.payload ?? {};
  const task = parseTask(payload.task);
  const key = task?.key || text(payload.key) || 'a task';
  const title = task?.title ?? '';
  return {
    task,
    key,
    whole: title ? `${key} ${title}` : key,
    person: parsePerson(payload.person),
    note: text(payload.note),
    minutes: leaseMinutesGranted(task, event.created_at),
  };
}

const withStop = (s: string): string => (/[.?!…:]$/.test(s) ? s : `${s}.`);

/** The activity sentence of a task event (or null for an event of another family). */
export function taskActivitySentence(event: Described): TaskSentence | null {
  if (!event.kind.startsWith('task.')) return null;
  const f = factsOf(event);
  const ref = f.task ? { task: { number: f.task.number, key: f.task.key || f.key } } : {};
  const name = (p: Person | null, fallback: string) => p?.display_name || fallback;
  const say = (textOut: string, extra: Partial<TaskSentence> = {}): TaskSentence => ({ text: textOut, ...ref, ...extra });
  switch (event.kind) {
    case 'task.created': {
      const forWhom = f.person ?? f.task?.assignee ?? null;
      const waits = f.task?.state === 'waiting' ? ' It waits on other tasks.' : '';
      const fromThread = event.payload?.from_thread ? { chip: 'From a thread', fromThread: true as const } : {};
      return say(`created ${f.whole}${forWhom ? ` for ${forWhom.display_name}` : ''}.${waits}`, fromThread);
    }
    case 'task.assigned': {
      const to = f.person ?? f.task?.assignee ?? null;
      return say(to ? `gave ${f.key} to ${to.display_name}. Only they can claim it now.` : `opened ${f.key} to anyone in the project.`);
    }
    case 'task.claimed':
      return say(`claimed ${f.whole}${f.minutes !== null && f.minutes > 0 ? ` on a ${f.minutes} minute lease` : ''}.`, { chip: 'Claimed' });
    case 'task.renewed':
      return say(`renewed the lease on ${f.key}${f.minutes !== null && f.minutes > 0 ? ` for ${f.minutes} minutes` : ''}.`);
    case 'task.released':
      return say(`let go of ${f.key}. Anyone it is for can claim it again.`);
    case 'task.lease_expired':
      return say(`The lease on ${f.whole} ran out${f.person ? `, so ${f.person.display_name} no longer holds it` : ''}. It is ready again.`, { chip: 'Lease ran out', bare: true });
    case 'task.blocked':
      return say(withStop(`blocked ${f.key} on ${name(f.person ?? f.task?.blocked_on ?? null, 'a person')}: ${f.note || f.task?.block_reason || ''}`.trimEnd()), { chip: 'Waiting for an answer' });
    case 'task.unblocked':
      return say(f.note ? withStop(`answered on ${f.key}: ${f.note}`) : `unblocked ${f.key}.`, { chip: 'Unblocked' });
    case 'task.completed':
      return say(`completed ${f.whole}.${f.note ? ` ${withStop(f.note)}` : ''}`, { chip: 'Completed' });
    case 'task.failed':
      return say(withStop(`marked ${f.key} as failed: ${f.note}`.trimEnd()), { chip: 'Failed' });
    case 'task.cancelled':
      return say(`cancelled ${f.whole}.`);
    case 'task.reopened':
      return say(`reopened ${f.whole}.`);
    case 'task.needs_set': {
      const keys = neededKeys(f.task, f.key);
      return say(keys ? `set ${f.key} to need ${keys}.` : `set ${f.key} to need nothing.`);
    }
    case 'task.labels_set': {
      const names = labelNames(f.task);
      return say(names ? `labelled ${f.key} ${names}.` : `took the labels off ${f.key}.`);
    }
    case 'task.edited':
      return say(`edited ${f.note || 'the title'} of ${f.whole}.`);
    case 'task.due_set':
      return say(f.task?.due_on ? `set ${f.key} due on ${dayShort(f.task.due_on)}.` : `cleared the due date of ${f.key}.`);
    case 'task.ready':
      return say(`${f.whole} is ready.${f.note ? ` ${withStop(f.note)}` : ''}`, { chip: 'Ready', bare: true });
    case 'task.waiting':
      return say(`${f.whole} is waiting again.${f.note ? ` ${withStop(f.note)}` : ''}`, { bare: true });
    case 'task.note_added':
      return say(`added a note to ${f.whole}.`);
    default:
      return say(`changed ${f.key}.`);
  }
}

/** The sentence on the task's own page; `readerId` is written "you". */
export function taskPageSentence(event: Described, readerId: string | null): TaskSentence {
  const f = factsOf(event);
  const who = (p: Person | null, fallback: string) => (p ? (p.id === readerId ? 'you' : p.display_name) : fallback);
  switch (event.kind) {
    case 'task.created': {
      const forWhom = f.person ?? f.task?.assignee ?? null;
      if (event.payload?.from_thread) return { text: 'made it from a thread in Discuss', fromThread: true };
      return { text: forWhom ? `made it, for ${who(forWhom, '')}` : 'made it' };
    }
    case 'task.assigned': {
      const to = f.person ?? f.task?.assignee ?? null;
      return { text: to ? `gave it to ${who(to, '')}. Only they can claim it now.` : 'opened it to anyone in the project' };
    }
    case 'task.claimed':
      return { text: f.minutes !== null && f.minutes > 0 ? `claimed it, on a ${f.minutes} minute lease` : 'claimed it' };
    case 'task.renewed':
      return { text: f.minutes !== null && f.minutes > 0 ? `renewed the lease for ${f.minutes} minutes` : 'renewed the lease' };
    case 'task.released':
      return { text: 'let go of it' };
    case 'task.lease_expired': {
      const p = f.person;
      const tail = p ? `, so ${who(p, '')} no longer ${p.id === readerId ? 'hold' : 'holds'} it` : '';
      return { text: `The lease ran out${tail}. It is ready again.`, bare: true };
    }
    case 'task.blocked':
      return { text: `asked ${who(f.person ?? f.task?.blocked_on ?? null, 'a person')}: ${f.note || f.task?.block_reason || ''}`.trimEnd() };
    case 'task.unblocked':
      return { text: f.note ? `answered: ${f.note}` : 'unblocked it' };
    case 'task.completed':
      return { text: f.note ? `completed it: ${f.note}` : 'completed it' };
    case 'task.failed':
      return { text: `marked it as failed: ${f.note}`.trimEnd() };
    case 'task.cancelled':
      return { text: 'cancelled it' };
    case 'task.reopened':
      return { text: 'reopened it' };
    case 'task.needs_set': {
      const keys = neededKeys(f.task, f.key);
      return { text: keys ? `set it to need ${keys}` : 'set it to need nothing' };
    }
    case 'task.labels_set': {
      const names = labelNames(f.task);
      return { text: names ? `labelled it ${names}` : 'took its labels off' };
    }
    case 'task.edited':
      return { text: `edited ${f.note || 'the title'}` };
    case 'task.due_set':
      return { text: f.task?.due_on ? `set it due on ${dueFull(f.task.due_on)}` : 'cleared the due date' };
    case 'task.ready':
      return { text: f.note ? `It is ready. ${f.note}` : 'It is ready.', bare: true };
    case 'task.waiting':
      return { text: f.note ? `It waits again. ${f.note}` : 'It waits again.', bare: true };
    default: {
      const general = taskActivitySentence(event);
      return { text: general?.text ?? `changed ${f.key}.` };
    }
  }
}
