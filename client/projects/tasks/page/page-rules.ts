// The task page's own texts and choices, apart from its views.
import type { Person } from '../../../core/api/types.ts';
import { clockTime } from '../../../core/format/time.ts';
import { firstName } from '../../../core/format/people.ts';
import { isForSomeoneElse, isMine, STATE_INFO } from '../model/states.ts';
import type { Task, TaskHistoryEvent, TaskMessage } from '../model/task.ts';

const shortWeekday = new Intl.DateTimeFormat('en-US', { weekday: 'short' });
const longWeekday = new Intl.DateTimeFormat('en-US', { weekday: 'long' });
const monthDay = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });

const startOfDay = (at: number): number => {
  const d = new Date(at);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
};

/** Whole local days between the day of `at` and today. */
function daysAgo(at: number, now: number): number {
  return Math.round((startOfDay(now) - startOfDay(at)) / 86_400_000);
}

/** "now", "<n> min ago", the time for today, "<Wkd> <time>" within the last 6 days, else "<Mon D>". */
export function timelineTime(time: string, now: number): string {
  const at = Date.parse(time);
  if (Number.isNaN(at)) return '';
  const minutes = Math.floor((now - at) / 60_000);
  if (minutes < 1) return 'now';
  if (minutes < 60) return `${minutes} min ago`;
  const days = daysAgo(at, now);
  if (days <= 0) return clockTime(at);
  if (days <= 6) return `${shortWeekday.format(at)} ${clockTime(at)}`;
  return monthDay.format(at);
}

/** "you" for the reader, the first name, or the fallback. */
export function firstOrYou(person: Person | null, readerId: string | null, fallback = 'someone'): string {
  if (!person) return fallback;
  return person.id === readerId ? 'you' : firstName(person.display_name) || person.display_name || fallback;
}

/** "<KEY> · made by <you|first name|someone> <today|on Weekday|on Month D>". */
export function madeByLine(task: Pick<Task, 'key' | 'created_by' | 'created_at'>, readerId: string | null, now: number): string {
  const who = firstOrYou(task.created_by, readerId);
  const at = Date.parse(task.created_at);
  let when = '';
  if (!Number.isNaN(at)) {
    const days = daysAgo(at, now);
    when = days <= 0 ? ' today' : days <= 6 ? ` on ${longWeekday.format(at)}` : ` on ${monthDay.format(at)}`;
  }
  return `${task.key} · made by ${who}${when}`;
}

const FILE_ADDRESS = /dovrel-file:([0-9a-fA-F-]{36})/g;

/** The ids of the files a description embeds. */
export function embeddedFileIds(description: string): Set<string> {
  return new Set([...description.matchAll(FILE_ADDRESS)].map((m) => m[1].toLowerCase()));
}

/** The prompt of "Dore on it". */
export function dorePrompt(task: Pick<Task, 'key' | 'title' | 'description'>): string {
  const head = `Dore on ${task.key}: ${task.title}`;
  return task.description.trim() ? `${head}\n\n${task.description}` : head;
}

export type SideTray = { kind: 'dore' } | { kind: 'note'; text: string };

/** "Dore on it" when the reader holds it claimed or it is ready and not for someone else; else a note. */
export function sideTray(task: Pick<Task, 'state' | 'holder' | 'assignee'>, readerId: string | null): SideTray {
  if (task.state === 'claimed' && isMine(task, readerId)) return { kind: 'dore' };
  if (task.state === 'ready' && !isForSomeoneElse(task, readerId)) return { kind: 'dore' };
  switch (task.state) {
    case 'claimed':
      return { kind: 'note', text: `${task.holder ? firstName(task.holder.display_name) || task.holder.display_name : 'Someone'} holds this task. A lease that is not renewed runs out and the task goes back to Ready.` };
    case 'blocked':
      return { kind: 'note', text: 'A blocked task is held for a person. Its lease stops until they answer.' };
    case 'waiting':
      return { kind: 'note', text: 'It becomes Ready by itself when everything it needs is completed.' };
    case 'ready':
      return { kind: 'note', text: `Only ${task.assignee?.display_name || 'the person it is for'} can claim it.` };
    default:
      return { kind: 'note', text: `It is ${STATE_INFO[task.state].word.toLowerCase()}. Reopening puts it back on the board.` };
  }
}

/** The footer of "Dore on it". */
export function doreFooter(task: Pick<Task, 'state' | 'holder'>, readerId: string | null): string {
  return isMine(task, readerId) ? 'It starts on the task’s branch' : 'Starting claims it for you';
}

export interface BlockedBox {
  heading: string;
  asker: string;
  reason: string;
  after: string;
}

/** The box a blocked task shows in its conversation. */
export function blockedBox(task: Pick<Task, 'state' | 'holder' | 'blocked_on' | 'block_reason'>, readerId: string | null): BlockedBox | null {
  if (task.state !== 'blocked') return null;
  const onReader = readerId !== null && task.blocked_on?.id === readerId;
  return {
    heading: onReader ? 'Waiting for your answer' : `Waiting for ${task.blocked_on?.display_name || 'a person'}`,
    asker: `${firstOrYou(task.holder, readerId)} asked`,
    reason: task.block_reason ?? '',
    after: task.holder ? `${firstName(task.holder.display_name) || task.holder.display_name} gets it back with a fresh lease.` : 'It goes back to Ready.',
  };
}

/** The unblock dialog's question card heading: "<holder> asked" or "The question". */
export function questionHeading(task: Pick<Task, 'holder'>): string {
  return task.holder ? `${task.holder.display_name} asked` : 'The question';
}

/** A card for a finished task's note when there is no report. */
export function outcomeCard(task: Pick<Task, 'state' | 'outcome' | 'holder'>): { heading: string; name: string; note: string } | null {
  if (!task.outcome || (task.state !== 'completed' && task.state !== 'failed')) return null;
  return { heading: task.state === 'completed' ? 'What was done' : 'Why it failed', name: task.holder?.display_name ?? '', note: task.outcome };
}

export interface SessionLike {
  id: string;
  owner: Person;
  agent: string;
  agent_name: string | null;
  state: string;
  created_at: string;
  updated_at?: string;
  machine?: { name: string } | null;
  branch?: string;
  base?: string | null;
  branch_state?: string;
}

/** "Waiting on <you|first name>", "Running", "Failed", "Offline", "Your turn" or "Ended". */
export function sessionPill(session: Pick<SessionLike, 'state' | 'owner'>, readerId: string | null): { text: string; tone: 'run' | 'acc' | 'fail' | 'off' | 'plain' } {
  switch (session.state) {
    case 'waiting_on_you':
      return { text: `Waiting on ${firstOrYou(session.owner, readerId)}`, tone: 'acc' };
    case 'running':
    case 'starting':
      return { text: 'Running', tone: 'run' };
    case 'failed':
      return { text: 'Failed', tone: 'fail' };
    case 'machine_offline':
      return { text: 'Offline', tone: 'off' };
    case 'idle':
      return { text: 'Your turn', tone: 'acc' };
    default:
      return { text: 'Ended', tone: 'plain' };
  }
}

/** The side panel's branch line. */
export function branchLine(sessions: readonly SessionLike[]): string {
  const merged = sessions.find((s) => s.branch_state === 'merged');
  if (merged) return `merged into ${merged.base || 'its base'}`;
  const withBranch = sessions.find((s) => s.branch);
  if (!withBranch) return 'when a session starts';
  return withBranch.branch_state === 'discarded' ? `${withBranch.branch} thrown away` : withBranch.branch!;
}

/** Holder, assignee, blocked-on person, message authors and session owners, each once. */
export function taskPeople(task: Pick<Task, 'holder' | 'assignee' | 'blocked_on'>, messages: readonly TaskMessage[], sessions: readonly Pick<SessionLike, 'owner'>[]): Person[] {
  const seen = new Map<string, Person>();
  const add = (p: Person | null) => {
    if (p && !seen.has(p.id)) seen.set(p.id, p);
  };
  add(task.holder);
  add(task.assignee);
  add(task.blocked_on);
  for (const m of messages) add(m.author);
  for (const s of sessions) add(s.owner);
  return [...seen.values()];
}

/** A line of its own in the timeline: a pull-request watch event, or a session waiting on its owner. */
export interface WatchLine {
  key: string;
  at: string;
  text: string;
}

/** "<agent> asks <you|first name> before its next step. It waits on you|them." */
export function waitingLine(agent: string, session: Pick<SessionLike, 'owner'>, readerId: string | null): string {
  const mine = session.owner.id === readerId;
  return `${agent} asks ${firstOrYou(session.owner, readerId)} before its next step. It waits on ${mine ? 'you' : 'them'}.`;
}

export type TimelineItem =
  | { kind: 'event'; at: string; event: TaskHistoryEvent }
  | { kind: 'message'; at: string; message: TaskMessage }
  | { kind: 'session'; at: string; session: SessionLike }
  | { kind: 'watch'; at: string; watch: WatchLine };

const wordOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * The line a pull-request watch event of the task's sessions adds to its timeline: fixes, answered
 * reviews and the merge; other watch events are not shown.
 */
export function watchLine(payload: Record<string, unknown>, agent: string, readerId: string | null): string | null {
  const n = `#${typeof payload.number === 'number' ? payload.number : wordOf(payload.number)}`;
  const person = (value: unknown): Person | null =>
    value && typeof value === 'object' && typeof (value as Person).id === 'string' ? (value as Person) : null;
  switch (payload.what) {
    case 'fixing_check':
      return `${agent} fixed a failed check on ${n}`;
    case 'fixing_conflict':
      return `${agent} merged the base into ${n} to fix its conflicts`;
    case 'fixing_review': {
      const reviewer = person(payload.reviewer)?.display_name || wordOf(payload.reviewer);
      return `${agent} answered ${reviewer ? `${reviewer}’s` : 'a'} review on ${n}`;
    }
    case 'merged': {
      const by = person(payload.by);
      const who = by ? (by.id === readerId ? 'You' : by.display_name) : wordOf(payload.by);
      return who ? `${who} merged ${n}, and the session ended` : `${n} merged, and the session ended`;
    }
    default:
      return null;
  }
}

/** History, messages, watch lines and open sessions in one line of time, oldest first. */
export function timeline(history: readonly TaskHistoryEvent[], messages: readonly TaskMessage[], sessions: readonly SessionLike[], watch: readonly WatchLine[] = []): TimelineItem[] {
  const items: TimelineItem[] = [
    ...watch.map((line): TimelineItem => ({ kind: 'watch', at: line.at, watch: line })),
    ...history.map((event): TimelineItem => ({ kind: 'event', at: event.created_at, event })),
    ...messages.map((message): TimelineItem => ({ kind: 'message', at: message.created_at, message })),
    ...sessions.filter((s) => s.state !== 'ended').map((session): TimelineItem => ({ kind: 'session', at: session.created_at, session })),
  ];
  return items
    .map((item, i) => ({ item, i, t: Date.parse(item.at) }))
    .sort((a, b) => (a.t || 0) - (b.t || 0) || a.i - b.i)
    .map((x) => x.item);
}

/** "<agent> started a session[ on <machine>] for <you|first name>". */
export function sessionLine(agent: string, session: SessionLike, readerId: string | null): string {
  const on = session.machine?.name ? ` on ${session.machine.name}` : '';
  return `${agent} started a session${on} for ${firstOrYou(session.owner, readerId)}`;
}

/** The author of a message: "You", the first name, a bot's name, or "<agent> for <first name>". */
export function messageAuthor(message: TaskMessage, readerId: string | null): string {
  if (message.bot) return message.bot;
  const person = message.author ? (message.author.id === readerId ? 'You' : firstName(message.author.display_name) || message.author.display_name) : 'Someone';
  if (message.agent) return `${message.agent} for ${message.author ? (message.author.id === readerId ? 'you' : firstName(message.author.display_name)) : 'someone'}`;
  return person;
}


/** The members a comment mentions as "@<display name>" (or "@<first name>"), each once. */
export function mentionIds(body: string, people: readonly Person[]): string[] {
  const ids: string[] = [];
  for (const p of people) {
    const names = [p.display_name, firstName(p.display_name)].filter(Boolean);
    const hit = names.some((name) => new RegExp(`(^|\\s)@${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?![\\w])`, 'i').test(body));
    if (hit && !ids.includes(p.id)) ids.push(p.id);
  }
  return ids;
}
