import { describe, expect, it } from 'vitest';
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import type { Project } from '../../core/api/types.ts';
import { cleanKey, PROJECT_SWATCHES } from '../shared/project-rules.ts';
import { effectiveWay, firstWay, folderChoices, folderHint, folderWayDisabled, keyPlaceholder, keyTip, newProjectColour, shownName } from './new-project-rules.ts';

const project = (n: number, extra: Partial<Project> = {}): Project => aProject(`P${n}`, { id: `p${n}`, name: `Project ${n}`, ...extra });
const machines = [
  { id: 'm1', name: 'Laptop', shares: ['/home/ana/code/my-web_shop.v2', '/srv/billing'] },
  { id: 'm2', name: 'Mac', shares: ['/Users/ana/storefront'] },
  { id: 'm3', name: 'Idle box', shares: [] },
];
const choices = folderChoices(machines);

describe('the New project dialog', () => {
  it('offers every shared folder of every machine, home shown as ~', () => {
    expect(choices.map((c) => [c.value, c.label, c.note])).toEqual([
      ['m1|/home/ana/code/my-web_shop.v2', 'Laptop', '~/code/my-web_shop.v2'],
      ['m1|/srv/billing', 'Laptop', '/srv/billing'],
      ['m2|/Users/ana/storefront', 'Mac', '~/storefront'],
    ]);
  });

  it.each([
    ['compose', 'talk'],
    ['new', 'folder'],
  ] as const)('started as %s opens on the %s way', (start, way) => expect(firstWay(start)).toBe(way));

  it('the folder way with no shared folder is the empty way, and is disabled once the machines are known', () => {
    expect(effectiveWay('folder', [])).toBe('empty');
    expect(effectiveWay('folder', choices)).toBe('folder');
    expect(effectiveWay('talk', [])).toBe('talk');
    expect(folderWayDisabled(true, [])).toBe(true);
    expect(folderWayDisabled(false, [])).toBe(false);
    expect(folderWayDisabled(true, choices)).toBe(false);
  });

  it.each([
    ['follows the folder until typed', null, choices[0], 'folder', 'My web shop v2'],
    ['runs of -, _ and . are one blank', null, folderChoices([{ id: 'm', name: 'M', shares: ['/x/--a__b..c--'] }])[0], 'folder', 'A b c'],
    ['a trailing slash', null, folderChoices([{ id: 'm', name: 'M', shares: ['/x/shop/'] }])[0], 'folder', 'Shop'],
    ['typed wins, even empty', '', choices[0], 'folder', ''],
    ['typed', 'Shop', choices[0], 'folder', 'Shop'],
    ['the empty way has no folder name', null, choices[0], 'empty', ''],
  ] as const)('the name %s', (_name, typed, folder, way, shown) => {
    expect(shownName(typed, folder, way)).toBe(shown);
  });

  it('the hint under the folder names a project already on it, on the same machine only', () => {
    const on = project(1, { name: 'Billing', repository: { machine_id: 'm1', folder: '/srv/billing' } });
    const elsewhere = project(2, { name: 'Other', repository: { machine_id: 'm2', folder: '/srv/billing' } });
    expect(folderHint(choices[1], [elsewhere, on])).toBe('Already the folder of Billing. Both can use it.');
    expect(folderHint(choices[1], [elsewhere])).toBe('Its instructions and recent history are read first.');
  });

  it.each([
    ['', '', 'BIL', null],
    ['!!! ---', '', 'BIL', null],
    ['storefront', '', 'STO', 'Tasks will be STO-1, STO-2'],
    ['my web shop v2 app', '', 'MWSV', 'Tasks will be MWSV-1, MWSV-2'],
    ['storefront', 'SHOP', 'STO', 'Tasks will be SHOP-1, SHOP-2'],
  ])('name "%s", key "%s": placeholder %s, tip %s', (name, key, placeholder, tip) => {
    expect(keyPlaceholder(name)).toBe(placeholder);
    expect(keyTip(key, name)).toBe(tip);
  });

  it('the key field keeps letters and digits, upper-cased, at most six', () => {
    expect(cleanKey('a-b c.d!e9f7')).toBe('ABCDE9');
  });

  it('the colour counts non-personal projects: the sixth gets the sixth swatch, the eighth wraps round', () => {
    const five = [1, 2, 3, 4, 5].map((n) => project(n));
    const personal = project(9, { personal: true });
    expect(newProjectColour([...five, personal])).toBe(PROJECT_SWATCHES[5]);
    const seven = [1, 2, 3, 4, 5, 6, 7].map((n) => project(n));
    expect(newProjectColour(seven)).toBe(PROJECT_SWATCHES[0]);
    expect(newProjectColour([])).toBe(PROJECT_SWATCHES[0]);
  });
});
