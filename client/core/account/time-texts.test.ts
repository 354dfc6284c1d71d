import { describe, expect, it } from 'vitest';
import { lastHere, passkeyTime, passwordAge, tokenEnd } from './time-texts';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
// Noon local time keeps calendar-day arithmetic away from midnight.
const now = new Date(2026, 5, 20, 12, 0, 0).getTime();
const daysAgo = (d: number) => new Date(2026, 5, 20 - d, 9, 30).getTime();

describe('password age', () => {
  it.each([
    [0, 'today'],
    [1, 'yesterday'],
    [2, '2 days ago'],
    [6, '6 days ago'],
    [7, '1 week ago'],
    [10, '1 week ago'],
    [11, '2 weeks ago'],
    [55, '8 weeks ago'],
    [56, 'on Apr 25'],
    [400, 'on May 16'],
  ])('%i calendar days ago reads "%s"', (days, text) => {
    expect(passwordAge(daysAgo(days), now)).toBe(text);
  });

  it('counts calendar days, not 24-hour spans', () => {
    const lateYesterday = new Date(2026, 5, 19, 23, 50).getTime();
    expect(passwordAge(lateYesterday, new Date(2026, 5, 20, 0, 10).getTime())).toBe('yesterday');
  });
});

describe('token end', () => {
  it.each([
    [null, 'never'],
    [undefined, 'never'],
    [-DAY, 'ended'],
    [0, 'ended'],
    [HOUR, 'tomorrow'],
    [DAY, 'tomorrow'],
    [36 * HOUR, 'in 2 days'],
    [DAY + 1, 'in 2 days'],
    [30 * DAY, 'in 30 days'],
  ])('ending %s ms from now reads "%s"', (offset, text) => {
    const at = offset === null || offset === undefined ? offset : new Date(now + offset).toISOString();
    expect(tokenEnd(at, now)).toBe(text);
  });
});

describe('last here', () => {
  it.each([
    [0, false, 'now'],
    [90_000, false, 'now'],
    [119_999, false, 'now'],
    [120_000, false, '2 min ago'],
    [3 * HOUR, false, '3 h ago'],
    [36 * HOUR, false, '2 days ago'],
    [5 * DAY, true, 'now'],
  ])('seen %i ms ago (this one: %s) reads "%s"', (ago, thisOne, text) => {
    expect(lastHere(new Date(now - ago).toISOString(), now, thisOne)).toBe(text);
  });
});

describe('passkey times', () => {
  it.each([
    [30 * 60_000, '30 min ago'],
    [47 * HOUR, '2 days ago'],
    [49 * HOUR, 'Jun 18, 2026'],
  ])('%i ms ago reads "%s"', (ago, text) => {
    expect(passkeyTime(now - ago, now)).toBe(text);
  });
});
