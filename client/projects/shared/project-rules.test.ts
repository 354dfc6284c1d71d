import { describe, expect, it } from 'vitest';
import { cleanKey, nameFromFolder, shortHome, statusLine, statusOf, suggestKey, swatchFor } from './project-rules.ts';

describe('keys', () => {
  it.each([
    ['!!! --- ...', ''],
    ['storefront', 'STO'],
    ['Go', 'GO'],
    ['Billing and payments', 'BAP'],
    ['one two three four five', 'OTTF'],
    ['mobile-app v2', 'MAV'],
  ])('"%s" suggests "%s"', (name, key) => expect(suggestKey(name)).toBe(key));

  it.each([
    ['bil-2 x!', 'BIL2X'],
    ['a b c d e f g h', 'ABCDEF'],
    ['— ü .', ''],
  ])('the key field keeps "%s" as "%s"', (typed, kept) => expect(cleanKey(typed)).toBe(kept));
});

describe('colours and statuses', () => {
  it('gives the sixth project the sixth swatch and wraps the eighth to the first', () => {
    expect(swatchFor(5)).toBe('#e5484d');
    expect(swatchFor(7)).toBe('#ff6a3d');
  });

  it.each([
    [{ status: 'in_progress', status_changed_at: '2026-03-04T12:00:00Z' }, 'In progress'],
    [{ status: 'paused', status_changed_at: '2026-03-04T12:00:00Z' }, 'Paused since Mar 4'],
    [{ status: 'paused', status_changed_at: null }, 'Paused'],
    [{ status: 'completed', status_changed_at: '2026-03-04T12:00:00Z' }, 'Completed Mar 4'],
    [{ status: 'shelved', status_changed_at: '2026-03-04T12:00:00Z' }, 'In progress'],
  ] as const)('status line of %o is "%s"', (project, line) => expect(statusLine(project as never)).toBe(line));

  it('reads an unknown status as in progress', () => expect(statusOf('unknown')).toBe('in_progress'));
});

describe('folders', () => {
  it.each([
    ['/home/ana/code/my-shop_front', 'My shop front', 'My Shop Front', '~/code/my-shop_front'],
    ['/Users/li/web..site/', 'Web site', 'Web Site', '~/web..site/'],
    ['/srv/billing', 'Billing', 'Billing', '/srv/billing'],
    ['/home/ana', 'Ana', 'Ana', '~'],
  ])('%s', (folder, first, every, short) => {
    expect(nameFromFolder(folder)).toBe(first);
    expect(nameFromFolder(folder, 'every')).toBe(every);
    expect(shortHome(folder)).toBe(short);
  });
});
