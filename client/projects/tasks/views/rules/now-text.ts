// The short texts of rows and cards: what is happening now, the due or lease text, the age.
import type { TaskLookup } from './task-record.ts';
import { firstName } from '../../../../core/format/people.ts';
import { type TaskContext, waitsOnReader } from './filters.ts';
import { afterText as afterKeys, dueOrLease, type DueText } from '../../model/index.ts';
import { factsFor, type LiveSession } from './session-facts.ts';
import { type BoardTask, isFinished } from './task-record.ts';

const MINUTE = 60_000;

/** "After <keys>" and how many needed tasks are left. */
export function afterText(task: Pick<BoardTask, 'needs'>, byNumber: TaskLookup, projectKey: string): { text: string; left: number } {
  const left = task.needs.filter((n) => byNumber.get(n)?.state !== 'completed').length;
  return { text: afterKeys(task.needs, byNumber, projectKey) ?? '', left };
}

/** The due text of rows and cards; a claimed task shows its lease instead. */
export const dueText = (task: Pick<BoardTask, 'due_on' | 'state' | 'lease_expires_at'>, now: number): DueText | null => dueOrLease(task, now);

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
