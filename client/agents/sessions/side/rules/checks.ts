// The Checks tab: the watch detail read with pullWatch, failing checks, the watch line and its pips.
import { isObject, num, str } from '../../fold/wire.ts';

export interface WatchCheck {
  name: string;
  status: string;
  conclusion: string | null;
  completedAt: string | null;
}

export interface WatchDetail {
  number: number;
  title: string;
  url: string;
  head: string;
  base: string;
  openedAt: string;
  /** `watching`, `waiting`, `asked`, `merged`, `closed`, `stopped`. */
  state: string;
  /** `open`, `merged` or `closed` when the server says; else read from the watch state. */
  pullState: string;
  rounds: number;
  maxRounds: number;
  checks: WatchCheck[];
  reviewBy: string | null;
  reviewAnswered: boolean;
}

export const NO_WATCH = 'Checks show here once this branch has a pull request. Create one from the session\u2019s menu when the work is ready.';
export const CHECKS_FOOT = 'The check and review lines come from the project\u2019s GitHub webhook. Without one, nothing is watched.';
export const WATCH_STATES = ['watching', 'waiting', 'asked'];

const FAILING = new Set(['failure', 'timed_out', 'action_required', 'startup_failure']);

export function isFailing(check: Pick<WatchCheck, 'status' | 'conclusion'>): boolean {
  return check.status === 'completed' && FAILING.has(check.conclusion ?? '');
}

/** The Checks tab's number: checks failing or not completed. */
export function checksCount(checks: readonly Pick<WatchCheck, 'status' | 'conclusion'>[]): number {
  return checks.filter((c) => c.status !== 'completed' || isFailing(c)).length;
}

function personName(value: unknown): string | null {
  if (isObject(value)) return str(value.display_name) || str(value.login) || null;
  return str(value) || null;
}

/** The loose answer of pullWatch, typed; null when it carries no watch. */
export function parseWatchDetail(answer: unknown): WatchDetail | null {
  if (!isObject(answer) || !isObject(answer.watch)) return null;
  const w = answer.watch;
  const number = num(w.number);
  if (number === null) return null;
  const state = str(w.state);
  const pullState = str(w.pull_state) || (state === 'merged' ? 'merged' : state === 'closed' ? 'closed' : 'open');
  const checks = Array.isArray(answer.checks)
    ? answer.checks.filter(isObject).map((c) => ({
        name: str(c.name),
        status: str(c.status),
        conclusion: str(c.conclusion) || null,
        completedAt: str(c.completed_at) || null,
      }))
    : [];
  return {
    number,
    title: str(w.title),
    url: str(w.url),
    head: str(w.head_branch),
    base: str(w.base_branch),
    openedAt: str(w.opened_at),
    state,
    pullState,
    rounds: num(w.rounds) ?? 0,
    maxRounds: num(w.max_rounds) ?? 0,
    checks,
    reviewBy: personName(answer.review_by),
    reviewAnswered: answer.review_answered === true,
  };
}

export function pullPill(detail: Pick<WatchDetail, 'pullState'>): { label: string; tone: string } {
  if (detail.pullState === 'merged') return { label: 'Merged', tone: 'ok' };
  if (detail.pullState === 'closed') return { label: 'Closed', tone: 'off' };
  return { label: 'Open', tone: 'run' };
}

export function watchLine(state: string, machineName: string | null): string {
  switch (state) {
    case 'asked':
      return 'Stopped to ask you';
    case 'waiting':
      return `Waits for ${machineName ?? 'its machine'}`;
    case 'merged':
      return 'Merged, not watched any more';
    case 'closed':
      return 'Closed, not watched any more';
    case 'stopped':
      return 'Not watched any more';
    default:
      return 'Fixes checks and review asks';
  }
}

/** One pip per round up to the larger of rounds and max_rounds; used rounds are filled. */
export function roundPips(rounds: number, maxRounds: number): { pips: boolean[]; text: string } {
  const count = Math.max(rounds, maxRounds, 0);
  return { pips: Array.from({ length: count }, (_, i) => i < rounds), text: `${rounds} of ${maxRounds}` };
}

export function checkLine(check: WatchCheck, clock: (iso: string) => string): { mark: 'spin' | 'ok' | 'fail' | 'other'; text: string } {
  if (check.status !== 'completed') return { mark: 'spin', text: check.status === 'queued' ? 'queued' : 'running' };
  const mark = isFailing(check) ? 'fail' : check.conclusion === 'success' ? 'ok' : 'other';
  return { mark, text: check.completedAt ? clock(check.completedAt) : (check.conclusion ?? '') };
}

export function reviewLine(detail: Pick<WatchDetail, 'reviewBy' | 'reviewAnswered'>): { text: string; state: string } | null {
  if (!detail.reviewBy) return null;
  return { text: `${detail.reviewBy} asked for changes`, state: detail.reviewAnswered ? 'answered' : 'answering' };
}

export function roundsFact(maxRounds: number, mine: boolean, ownerFirst: string): string {
  return `${maxRounds} at most, then it asks ${mine ? 'you' : ownerFirst}`;
}

/** The "Watching" fact: a stop button for the owner while it watches, else yes or no. */
export function watchingFact(state: string, mine: boolean): { button: boolean; text: string } {
  const on = WATCH_STATES.includes(state);
  if (on && mine) return { button: true, text: 'Stop watching' };
  return { button: false, text: on ? 'yes' : 'no' };
}

/** The watch detail is read again when any of these change. */
export function watchKey(record: { watch: { number: number; state: string } | null; state: string }, pullEvents: number): string {
  return `${record.watch?.number ?? ''}|${record.watch?.state ?? ''}|${pullEvents}|${record.state}`;
}
