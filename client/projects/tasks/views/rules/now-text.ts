// The short texts of rows and cards: what is happening now, the due or lease text, the age.
import type { TaskLookup } from './task-record.ts';
import { firstName } from '../../../../core/format/people.ts';
import { type TaskContext, waitsOnReader } from './filters.ts';
import { dayDifference } from './grouping.ts';
import { factsFor, type LiveSession } from './session-facts.ts';
import { type BoardTask, isFinished } from './task-record.ts';

const MINUTE = 60_000;

/** "a", "a and b", "a, b and c". */
function joinAnd(parts: readonly string[]): string {
  if (parts.length <= 1) return parts.join('');
  return `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
}

/** "After <keys>": the needed tasks not completed yet, or all of them once every one is. */
export function afterText(task: Pick<BoardTask, 'needs'>, byNumber: TaskLookup, projectKey: string): { text: string; left: number } {
  const open = task.needs.filter((n) => byNumber.get(n)?.state !== 'completed');
  const shown = open.length ? open : task.needs;
  const keys = shown.map((n) => byNumber.get(n)?.key ?? `${projectKey}-${n}`);
  return { text: `After ${joinAnd(keys)}`, left: open.length };
}

/** "lease ran out", "lease <m>m" or "lease <h>h <m>m". */
export function leaseText(leaseEnd: string, now: number): string {
  const minutes = Math.round((Date.parse(leaseEnd) - now) / MINUTE);
  if (minutes <= 0) return 'lease ran out';
  if (minutes >= 60) return `lease ${Math.floor(minutes / 60)}h ${minutes % 60}m`;
  return `lease ${minutes}m`;
}

const monthDay = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });
const weekday = new Intl.DateTimeFormat('en-US', { weekday: 'short', timeZone: 'UTC' });
const fullDay = new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric', timeZone: 'UTC' });

export interface DueText {
  text: string;
  late: boolean;
  tip: string;
}

/** The due text of rows and cards; a claimed task shows its lease instead. */
export function dueText(task: Pick<BoardTask, 'due_on' | 'state' | 'lease_expires_at'>, today: string, now: number): DueText | null {
  if (task.due_on === null) return null;
  if (task.state === 'claimed' && task.lease_expires_at) return { text: leaseText(task.lease_expires_at, now), late: false, tip: '' };
  const at = Date.parse(`${task.due_on}T00:00:00Z`);
  const diff = dayDifference(task.due_on, today);
  const tip = `Due ${fullDay.format(at)}`;
  if (diff < 0) return { text: monthDay.format(at), late: true, tip: 'Past its due date' };
  if (diff === 0) return { text: 'Today', late: false, tip };
  if (diff === 1) return { text: 'Tomorrow', late: false, tip };
  if (diff <= 6) return { text: weekday.format(at), late: false, tip };
  if (diff <= 13) return { text: 'Next week', late: false, tip };
  return { text: monthDay.format(at), late: false, tip };
}

/** The time since the last change: "now", "<n> min", "<n> h", "<n> d", floored. */
export function ageText(time: string, now: number): string {
  const minutes = Math.floor((now - Date.parse(time)) / MINUTE);
  if (!(minutes >= 1)) return 'now';
  if (minutes < 60) return `${minutes} min`;
  if (minutes < 1440) return `${Math.floor(minutes / 60)} h`;
  return `${Math.floor(minutes / 1440)} d`;
}

/** The time a session has been going: "<n> min" below an hour (at least 1), else "<n> h". */
export function sessionAge(startedAt: string, now: number): string {
  const minutes = Math.max(1, Math.floor((now - Date.parse(startedAt)) / MINUTE) || 1);
  return minutes < 60 ? `${minutes} min` : `${Math.floor(minutes / 60)} h`;
}

function liveLine(live: LiveSession, meId: string, card: boolean): string {
  const mine = live.owner.id === meId;
  const first = firstName(live.owner.display_name) || 'Someone';
  switch (live.state) {
    case 'private':
      return card ? (mine ? 'Your private session' : `${first}’s private session`) : 'Private session';
    case 'running':
      return `${live.agentName} is working`;
    case 'offline':
      return 'Its machine is offline';
    case 'waiting_on_you':
      if (mine) return live.ask ? `Waiting on you: ${`${live.ask.kind} ${live.ask.target}`.trim()}` : `${live.agentName} asks you something`;
      return `${live.agentName} waits on ${first}`;
    case 'idle':
      return card ? `${live.agentName} finished its turn · ${mine ? 'your turn' : `${first}’s turn`}` : `${live.agentName} finished its turn`;
  }
}

export interface NowInput {
  task: BoardTask;
  ctx: Pick<TaskContext, 'meId' | 'facts'>;
  byNumber: TaskLookup;
  projectKey: string;
  now: number;
  /** Cards word a few lines differently. */
  card?: boolean;
}

/** The list's Now text, and the board card's live line. */
export function nowText({ task, ctx, byNumber, projectKey, now, card = false }: NowInput): string {
  const facts = factsFor(ctx.facts, task.number);
  if (isFinished(task.state)) {
    if (facts.reports > 0) return 'Report posted';
    return task.state === 'completed' ? 'Completed' : task.state === 'failed' ? 'Failed' : 'Cancelled';
  }
  if (task.state === 'blocked') {
    const reason = task.block_reason ?? '';
    return task.blocked_on?.id === ctx.meId ? `Asks you: ${reason}` : reason;
  }
  if (task.state === 'waiting' && task.needs.length) return afterText(task, byNumber, projectKey).text;
  if (task.state === 'claimed' && facts.live) return `${liveLine(facts.live, ctx.meId, card)} · ${sessionAge(facts.live.startedAt, now)}`;
  if (facts.sessions > 0) return `${facts.sessions} ${facts.sessions === 1 ? 'session' : 'sessions'} before`;
  return 'no session yet';
}

/** The row's dot: acc when it waits on the reader, run for claimed or completed, fail for blocked or failed. */
export function rowDot(task: BoardTask, ctx: Pick<TaskContext, 'meId' | 'facts'>): 'acc' | 'run' | 'fail' | 'off' {
  if (waitsOnReader(task, ctx)) return 'acc';
  if (task.state === 'claimed' || task.state === 'completed') return 'run';
  if (task.state === 'blocked' || task.state === 'failed') return 'fail';
  return 'off';
}
