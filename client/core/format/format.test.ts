import { describe, expect, it } from 'vitest';
import { avatarTint, firstName, initial, nameHash, projectColour, roleLabel, AVATAR_TINTS, PROJECT_COLOURS } from './people.ts';
import { clockTime, compactTime, dayHeading, hourLabel, localDay, parseLocalDay, relativeTime, startOfWeek, weekdayFromMonday } from './time.ts';
import { counted, plural } from './words.ts';

// Tuesday, January 20, 2026, noon local time.
const NOW = new Date(2026, 0, 20, 12, 0, 0).getTime();
const ago = (seconds: number): number => NOW - seconds * 1000;
const MIN = 60;
const HOUR = 3600;

describe('relativeTime', () => {
  it.each([
    [0, 'just now'],
    [-30, 'just now'],
    [44.4, 'just now'],
    [44.5, '1 min ago'],
    [89, '1 min ago'],
    [90, '2 min ago'],
    [59 * MIN + 29, '59 min ago'],
    [59 * MIN + 30, '1 h ago'],
    [23 * HOUR + 29 * MIN, '23 h ago'],
    [23 * HOUR + 30 * MIN, 'yesterday'],
    [35 * HOUR, 'yesterday'],
    [36 * HOUR, '2 days ago'],
    [155 * HOUR, '6 days ago'],
    [156 * HOUR, 'Jan 14, 2026'],
    [400 * 24 * HOUR, 'Dec 16, 2024'],
  ])('%s s before now reads %j', (seconds, expected) => {
    expect(relativeTime(ago(seconds), NOW)).toBe(expected);
  });

  it('reads ISO text and gives nothing for text that is not a time', () => {
    expect(relativeTime(new Date(ago(3 * MIN)).toISOString(), NOW)).toBe('3 min ago');
    expect(relativeTime('not a time', NOW)).toBe('');
  });
});

describe('compactTime', () => {
  it.each([
    [29, 'now'],
    [30, '1m'],
    [59 * MIN, '59m'],
    [59 * MIN + 30, '1h'],
    [1439 * MIN, '24h'],
    [1440 * MIN, 'Mon'],
    [10079 * MIN, 'Tue'],
    [10080 * MIN, 'Jan 13'],
  ])('%s s before now reads %j', (seconds, expected) => {
    expect(compactTime(ago(seconds), NOW)).toBe(expected);
  });
});

describe('clock and hour labels', () => {
  it.each([
    [0, 5, '12:05 AM'],
    [9, 30, '9:30 AM'],
    [12, 0, '12:00 PM'],
    [15, 7, '3:07 PM'],
    [23, 59, '11:59 PM'],
  ])('%s:%s is %j', (h, m, expected) => {
    expect(clockTime(new Date(2026, 0, 20, h, m))).toBe(expected);
  });

  it.each([
    [0, '12 AM'],
    [11, '11 AM'],
    [12, '12 PM'],
    [13, '1 PM'],
    [23, '11 PM'],
    [24, '12 AM'],
    [37, '1 PM'],
    [-1, '11 PM'],
  ])('hour %s is %j', (hour, expected) => {
    expect(hourLabel(hour)).toBe(expected);
  });
});

describe('dayHeading', () => {
  it.each([
    [new Date(2026, 0, 20, 0, 30), new Date(2026, 0, 20, 0, 0), 'Today'],
    [new Date(2026, 0, 20, 0, 30), new Date(2026, 0, 19, 23, 59), 'Yesterday'],
    [new Date(2026, 0, 20, 23, 0), new Date(2026, 0, 18, 12, 0), 'Sunday, January 18'],
    [new Date(2026, 0, 1, 0, 10), new Date(2025, 11, 31, 23, 0), 'Yesterday'],
    [new Date(2026, 2, 1, 9, 0), new Date(2026, 1, 28, 9, 0), 'Yesterday'],
  ])('on %s, %s is headed %j', (now, time, expected) => {
    expect(dayHeading(time, now)).toBe(expected);
  });
});

describe('weeks and days', () => {
  it('starts weeks on Monday', () => {
    expect(localDay(startOfWeek(new Date(2026, 0, 25, 18)))).toBe('2026-01-19'); // a Sunday
    expect(localDay(startOfWeek(new Date(2026, 0, 19, 8)))).toBe('2026-01-19'); // a Monday
    expect(weekdayFromMonday(new Date(2026, 0, 25))).toBe(6);
  });

  it('reads only real calendar days', () => {
    expect(parseLocalDay('2026-02-28')?.getDate()).toBe(28);
    expect(parseLocalDay('2026-02-30')).toBeNull();
    expect(parseLocalDay('26-2-3')).toBeNull();
  });
});

describe('people and projects', () => {
  it.each([
    ['admin', 'Admin'],
    ['member', 'Member'],
    ['guest', 'Guest'],
    ['owner', 'Guest'],
    [undefined, 'Guest'],
  ])('role %j shows %j', (role, expected) => {
    expect(roleLabel(role)).toBe(expected);
  });

  it.each([
    ['  ann', 'A'],
    ['élan', 'É'],
    ['', '?'],
    ['   ', '?'],
    [null, '?'],
  ])('initial of %j is %j', (name, expected) => {
    expect(initial(name)).toBe(expected);
  });

  it.each([
    ['Ann Lee', 'Ann'],
    ['Ann', 'Ann'],
    ['  Ann  Lee', 'Ann'],
    ['', ''],
  ])('first name of %j is %j', (name, expected) => {
    expect(firstName(name)).toBe(expected);
  });

  // An independent reference: exact arithmetic with big integers.
  const reference = (text: string): number => {
    let hash = 0n;
    for (let i = 0; i < text.length; i++) hash = (hash * 31n + BigInt(text.charCodeAt(i))) % 2n ** 32n;
    return Number(hash);
  };

  it.each(['a', 'ab', 'Ann Lee', 'a long name that overflows thirty-two bits 🙂', '0f8c-4e1a-9b2d'])(
    'hashes %j modulo 2^32 and picks by modulo 7',
    (text) => {
      expect(nameHash(text)).toBe(reference(text));
      expect(avatarTint(text)).toBe(AVATAR_TINTS[reference(text) % 7]);
      expect(projectColour(text)).toBe(PROJECT_COLOURS[reference(text) % 7]);
    },
  );

  it('gives the worked examples', () => {
    expect(avatarTint('a')).toBe('a-n'); // 97 % 7 = 6
    expect(avatarTint('ab')).toBe('a-b'); // 3105 % 7 = 4
    expect(projectColour('a')).toBe('#F085B4');
  });
});

describe('counted words', () => {
  it.each([
    [0, 'step', 's', '0 steps'],
    [1, 'step', 's', '1 step'],
    [2, 'step', 's', '2 steps'],
    [1, 'match', 'es', '1 match'],
    [3, 'match', 'es', '3 matches'],
  ] as const)('%s %s(%s) is %j', (n, word, ending, expected) => {
    expect(counted(n, word, ending)).toBe(expected);
    expect(plural(n, word, ending)).toBe(expected.split(' ')[1]);
  });
});
