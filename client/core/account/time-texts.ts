// How the account pages word times: a password's age, a token's end, when a sign-in was last here.
import { monthDay, relativeTime, shortDate, type TimeInput } from '../format/index.ts';

const DAY_MS = 86_400_000;

function ms(time: TimeInput): number {
  return time instanceof Date ? time.getTime() : typeof time === 'number' ? time : Date.parse(time);
}

function localMidnight(at: number): number {
  const d = new Date(at);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** "today", "yesterday", "3 days ago", "2 weeks ago", or "on Jan 5": counted in calendar days. */
export function passwordAge(setAt: TimeInput, now: TimeInput = Date.now()): string {
  const at = ms(setAt);
  if (Number.isNaN(at)) return '';
  const days = Math.max(0, Math.round((localMidnight(ms(now)) - localMidnight(at)) / DAY_MS));
  if (days === 0) return 'today';
  if (days === 1) return 'yesterday';
  if (days < 7) return `${days} days ago`;
  if (days < 56) {
    const weeks = Math.round(days / 7);
    return `${weeks} ${weeks === 1 ? 'week' : 'weeks'} ago`;
  }
  return `on ${monthDay(at)}`;
}

/** "never", "ended", "tomorrow" or "in N days" (days rounded up). */
export function tokenEnd(expiresAt: TimeInput | null | undefined, now: TimeInput = Date.now()): string {
  if (expiresAt === null || expiresAt === undefined || expiresAt === '') return 'never';
  const left = ms(expiresAt) - ms(now);
  if (Number.isNaN(left)) return 'never';
  if (left <= 0) return 'ended';
  const days = Math.ceil(left / DAY_MS);
  return days === 1 ? 'tomorrow' : `in ${days} days`;
}

/** When a sign-in was last here: "now" for this one or under 2 minutes, else the relative time. */
export function lastHere(lastSeen: TimeInput, now: TimeInput = Date.now(), thisOne = false): string {
  if (thisOne) return 'now';
  const ago = ms(now) - ms(lastSeen);
  if (ago < 120_000) return 'now';
  return relativeTime(lastSeen, now);
}

/** Passkey times: relative under 48 hours, else a date. */
export function passkeyTime(at: TimeInput, now: TimeInput = Date.now()): string {
  const ago = ms(now) - ms(at);
  return ago < 48 * 3_600_000 ? relativeTime(at, now) : shortDate(at);
}
