import { describe, expect, it } from 'vitest';
import {
  addedText,
  canOpenTodayText,
  closingDialog,
  colourChoices,
  editing,
  generalStatuses,
  joinAnd,
  keyLockHint,
  type ClosingPerson,
} from './general-rules.ts';

const person = (id: string, name: string, fields: Partial<ClosingPerson> = {}): ClosingPerson => ({
  id,
  display_name: name,
  email: `${id}@x.test`,
  project_role: null,
  workspace_role: 'member',
  holds: [],
  sessions: 0,
  ...fields,
});

describe('who may edit General', () => {
  it.each([
    ['manager, in progress', { status: 'in_progress', personal: false }, true, { may: true, why: null, banner: null }],
    ['not a manager', { status: 'paused', personal: false }, false, { may: false, why: 'admins of Storefront change these', banner: null }],
    ['personal, not a manager', { status: 'in_progress', personal: true }, false, { may: true, why: null, banner: null }],
    [
      'manager, archived',
      { status: 'archived', personal: false },
      true,
      { may: false, why: 'read only while archived', banner: 'Storefront is archived, so it is read only. Set it back to In progress to change it.' },
    ],
    [
      'not a manager, archived',
      { status: 'archived', personal: false },
      false,
      { may: false, why: 'read only while archived', banner: 'Storefront is archived, so it is read only.' },
    ],
  ])('%s', (_, project, mayManage, expected) => expect(editing({ name: 'Storefront', ...project }, mayManage)).toEqual(expected));
});

describe('the General texts', () => {
  it.each([
    [0, null],
    [1, 'STO has 1 task, so the key is fixed.'],
    [12, 'STO has 12 tasks, so the key is fixed.'],
  ])('key lock with %i tasks', (tasks, hint) => expect(keyLockHint('STO', tasks)).toBe(hint));

  it.each([
    ['#3e63dd', ['#ff6a3d', '#3e63dd', '#10b39e', '#8e4ec6', '#f2a516', '#e5484d', '#5c606b']],
    ['#3E63DD', ['#ff6a3d', '#3e63dd', '#10b39e', '#8e4ec6', '#f2a516', '#e5484d', '#5c606b']],
    ['#123456', ['#123456', '#ff6a3d', '#3e63dd', '#10b39e', '#8e4ec6', '#f2a516', '#e5484d']],
  ])('colours beside %s', (current, choices) => expect(colourChoices(current)).toEqual(choices));

  it.each([
    ['in_progress', ['in_progress', 'paused', 'completed']],
    ['completed', ['in_progress', 'paused', 'completed']],
    ['archived', ['in_progress', 'paused', 'completed', 'archived']],
  ])('statuses offered while %s', (status, list) => expect(generalStatuses(status)).toEqual(list));

  it.each([
    [1, '1 person can open it today.', '1 person is added.'],
    [3, '3 people can open it today.', '3 people are added.'],
    [0, '0 people can open it today.', '0 people are added.'],
  ])('%i people', (count, today, added) => {
    expect(canOpenTodayText(count)).toBe(today);
    expect(addedText(count)).toBe(added);
  });

  it.each([
    [[], ''],
    [['Ana'], 'Ana'],
    [['Ana', 'Bo'], 'Ana and Bo'],
    [['Ana', 'Bo', 'Cy'], 'Ana, Bo and Cy'],
  ])('joins %j', (names, text) => expect(joinAnd(names)).toBe(text));
});

describe('closing a project to the people added', () => {
  it('names who keeps it and who loses it, with what each loser has there', () => {
    const people = [
      person('u1', 'Mia Long', { project_role: 'admin' }),
      person('u2', 'Ana Berg', { project_role: 'member' }),
      person('u3', 'Bo Chen', { holds: [{ key: 'STO-4' }] }),
      person('u4', 'Cy Dale', { holds: [{ key: 'STO-1' }, { key: 'STO-2' }], sessions: 3 }),
      person('u5', 'Di Eng', { sessions: 1 }),
      person('u6', 'Ed Fox', { sessions: 2 }),
      person('u7', 'Flo Gray'),
      person('u8', 'Gus Hall', { workspace_role: 'admin' }),
      person('u9', 'Hal Ives', { workspace_role: 'guest' }),
    ];
    const dialog = closingDialog('Storefront', 'Northwind', people);
    expect(dialog.atOnce).toBe(false);
    expect(dialog.keeps).toBe('Storefront would open to Mia Long and Ana Berg, and to workspace admins.');
    expect(dialog.loses).toBe('5 people in Northwind lose it');
    expect(dialog.losers.map((l) => [l.name, l.what])).toEqual([
      ['Bo Chen', 'Claimed STO-4, which stays claimed'],
      ['Cy Dale', 'Claimed STO-1 and STO-2, which stay claimed'],
      ['Di Eng', '1 session here keeps running, closed to them'],
      ['Ed Fox', '2 sessions here keep running, closed to them'],
      ['Flo Gray', 'No sessions here'],
    ]);
  });

  it('one loser', () => {
    const dialog = closingDialog('Storefront', 'Northwind', [person('u3', 'Bo Chen', { sessions: null })]);
    expect(dialog.keeps).toBe('Storefront would open to nobody, and to workspace admins.');
    expect(dialog.loses).toBe('1 person in Northwind loses it');
    expect(dialog.losers[0].what).toBe('No sessions here');
  });

  it('saves at once when nobody would lose it', () => {
    const dialog = closingDialog('Storefront', 'Northwind', [person('u1', 'Mia Long', { project_role: 'admin' }), person('u8', 'Gus', { workspace_role: 'admin' })]);
    expect(dialog.atOnce).toBe(true);
    expect(dialog.loses).toBe('Nobody loses it now');
  });
});
