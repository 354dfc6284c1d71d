import { describe, expect, it } from 'vitest';
import { addLabel, adminNote, summarise, type InviteTarget, type Outcome } from './invite-results.ts';
import { sentText, withdrawTexts } from './invites-texts.ts';
import { latelyOf } from './lately.ts';
import { pickerView, stepPick } from './invite-picker.ts';
import { menuOffers } from './person-menu.ts';
import { presenceText } from './presence.ts';
import { panelSessions, roleHeading, sessionsColumn, tableRole, wearsAdminPill } from './roles.ts';
import { roleChanged, roleRows } from './project-roles.ts';
import { takeOffTexts } from './take-off.ts';
import type { ProjectPerson } from './types.ts';

// A Thursday afternoon, in the reader's own time zone.
const NOW = new Date(2026, 11, 17, 15, 30).getTime();
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

function person(name: string, over: Partial<ProjectPerson> = {}): ProjectPerson {
  return {
    user: { id: name.toLowerCase(), display_name: `${name} Example`, email: `${name.toLowerCase()}@x.io` },
    project_role: 'member',
    workspace_role: 'member',
    added_at: null,
    added_by: null,
    away_since: null,
    holds: [],
    sessions: 0,
    shared_sessions: 0,
    running_sessions: 0,
    machines: [],
    ...over,
  };
}

describe('presence', () => {
  it.each([
    [true, ago(3 * DAY), 'here now'],
    [undefined, null, 'away'],
    [false, ago(90_000), 'away'],
    [false, ago(5 * MIN), 'away for 5 min'],
    [false, ago(59 * MIN), 'away for 59 min'],
    [false, ago(90 * MIN), 'away for 2 h'],
    [false, ago(80 * MIN), 'away for 1 h'],
    [false, ago(2 * DAY), 'last here Tuesday'],
    [false, ago(9 * DAY), 'last here Dec 8'],
  ] as const)('present %s, away since %s: "%s"', (present, since, text) => expect(presenceText(present, since, NOW)).toBe(text));
});

describe('role texts', () => {
  it.each([
    ['admin', 'member', 'Admin', true, 'Admin of Lab'],
    ['member', 'admin', 'Member', false, 'Member of Lab'],
    [null, 'admin', 'Admin of Acme', true, 'Admin of Acme'],
    [null, 'member', 'Member', false, 'In Acme'],
  ] as const)('project role %s, workspace role %s', (projectRole, workspaceRole, table, pill, heading) => {
    const p = { project_role: projectRole, workspace_role: workspaceRole };
    expect(tableRole(p, 'Acme')).toBe(table);
    expect(wearsAdminPill(p)).toBe(pill);
    expect(roleHeading(p, 'Lab', 'Acme')).toBe(heading);
  });

  it.each([
    [{ sessions: null, shared_sessions: 2, running_sessions: 0 }, '', ''],
    [{ sessions: 4, shared_sessions: 2, running_sessions: 1 }, '4 · 2 shared', '4, 1 running'],
    [{ sessions: 3, shared_sessions: 0, running_sessions: 0 }, '3', '3'],
  ])('sessions %o', (counts, column, panel) => {
    expect(sessionsColumn(counts)).toBe(column);
    expect(panelSessions(counts)).toBe(panel);
  });
});

describe('person menu offers', () => {
  const closed = { name: 'Lab', personal: false, open_to_workspace: false };
  const ana = person('Ana', { project_role: 'admin' });
  const bo = person('Bo');
  const wsAdmin = person('Cy', { project_role: 'member', workspace_role: 'admin' });
  const ned = person('Ned', { project_role: null });
  const people = [ana, bo, wsAdmin, ned];
  const offers = (who: ProjectPerson, readerId: string, mayManage: boolean, project = closed) =>
    menuOffers({ person: who, readerId, mayManage, project, workspace: 'Acme', people }).map((o) =>
      o.disabled ? `${o.label} (${o.disabled})` : o.label,
    );

  it.each([
    ['a manager on a member', bo, 'ana', true, closed, ['Message', 'Make admin of Lab', 'Take off Lab']],
    ['a member on a member', bo, 'cy', false, closed, ['Message']],
    ['a member on themself', bo, 'bo', false, closed, ['Leave Lab']],
    ['the only admin on themself', ana, 'ana', true, closed, ['Leave Lab (You are its only admin. Make someone else an admin first.)']],
    ['a manager on the only admin', ana, 'cy', true, closed, ['Message', 'Take off Lab (Ana Example is its only admin. Make someone else an admin first.)']],
    ['a manager on a workspace admin', wsAdmin, 'ana', true, closed, ['Message', 'Make admin of Lab', 'Take off Lab (Admins of Acme open every project)']],
    ['a manager on someone in through the workspace', ned, 'ana', true, closed, ['Message', 'Make admin of Lab']],
    ['a manager in an open project', bo, 'ana', true, { ...closed, open_to_workspace: true }, ['Message', 'Make admin of Lab']],
    ['the owner of a personal project', ana, 'ana', true, { ...closed, personal: true }, []],
  ] as const)('%s', (_, who, reader, manage, project, expected) => expect(offers(who, reader, manage, project)).toEqual(expected));
});

describe('take off or leave', () => {
  it('names what the person loses and keeps', () => {
    const bo = person('Bo', { holds: [{ key: 'LAB-1', title: 'a' }, { key: 'LAB-4', title: 'b' }, { key: 'LAB-7', title: 'c' }], shared_sessions: 1, sessions: 2, running_sessions: 1 });
    expect(takeOffTexts(bo, false, 'Lab', 'Acme')).toEqual({
      title: 'Take Bo off Lab?',
      lead: 'Lab is open only to the people added.',
      losesHeading: 'Bo loses',
      loses: ['Lab’s tasks, Discuss, Canvas and record.', 'The session others shared with Bo here.', 'LAB-1, LAB-4 and LAB-7 go back to Ready.'],
      keepsHeading: 'Bo keeps',
      keeps: ['Acme, and the other projects Bo is in.', 'Bo’s own sessions here keep running.', 'Direct messages.'],
      confirm: 'Take Bo off',
      done: 'Bo is off Lab',
    });
  });

  it('speaks to the reader who leaves', () => {
    const me = person('Me', { holds: [{ key: 'LAB-2', title: 'a' }], shared_sessions: 2, sessions: 1 });
    const t = takeOffTexts(me, true, 'Lab', 'Acme');
    expect([t.title, t.losesHeading, t.keepsHeading, t.confirm, t.done]).toEqual(['Leave Lab?', 'You lose', 'You keep', 'Leave Lab', 'You left Lab']);
    expect(t.loses.slice(1)).toEqual(['The sessions others shared with you here.', 'LAB-2 goes back to Ready.']);
    expect(t.keeps).toEqual(['Acme, and the other projects you are in.', 'Your own sessions here stay, but you can no longer open them.', 'Direct messages.']);
  });
});

describe('invite results', () => {
  const admin: InviteTarget = { workspace: 'Acme', project: null, admin: true, sendsEmail: true };
  const added = (name: string): Outcome => ({ email: `${name}@x.io`, kind: 'added', name });
  const invited = (email: string, emailed: boolean): Outcome => ({ email, kind: 'invited', emailed });

  it.each([
    ['one added', [added('Ana')], admin, 'Ana is in Acme', null],
    ['two added to a project', [added('Ana'), added('Bo')], { ...admin, project: 'Lab' }, '2 people are in Lab', null],
    ['one invited and emailed', [invited('n@x.io', true)], admin, 'n@x.io is invited', 'We emailed them a link. They join Acme once they sign up or confirm that address.'],
    ['two invited and emailed', [invited('n@x.io', true), invited('m@x.io', true)], admin, '2 people are invited', 'We emailed each of them a link. They join Acme once they sign up or confirm those addresses.'],
    ['one invited, mailed a moment ago', [invited('n@x.io', false)], admin, 'n@x.io is invited', 'They join Acme once they sign up with that address and confirm it. No new email went: one was sent a moment ago.'],
    ['some mailed a moment ago', [invited('n@x.io', true), invited('m@x.io', false)], admin, '2 people are invited', 'They join Acme once they sign up with those addresses and confirm it. Some were sent one a moment ago, so no new one went to them.'],
    [
      'two added and one invited without email',
      [added('Ana'), added('Bo'), invited('n@x.io', false)],
      { ...admin, sendsEmail: false },
      '2 people are in Acme',
      'n@x.io is invited. No email is sent. Ask them to sign up with that address, and they join Acme.',
    ],
  ] as const)('%s', (_, outcomes, target, title, detail) => {
    expect(summarise(outcomes, target)).toEqual({ kind: 'closed', title, detail });
  });

  it('keeps the dialog open with what worked and only the failures', () => {
    const outcomes: Outcome[] = [added('Ana'), added('Bo'), invited('n@x.io', true), { email: 'z@x.io', kind: 'failed', reason: '' }];
    expect(summarise(outcomes, { ...admin, project: 'Lab' })).toEqual({
      kind: 'stays',
      lines: ['Ana and Bo were added to Acme and to Lab.', 'n@x.io is invited, and joins when they sign up or confirm that address. We emailed them a link.'],
      failed: [{ email: 'z@x.io', reason: 'They were not added.' }],
    });
    const other = summarise([added('Ana'), { email: 'b@x.io', kind: 'failed', reason: 'No.' }], { workspace: 'Acme', project: 'Lab', admin: false, sendsEmail: false });
    expect(other).toMatchObject({ lines: ['Ana was added to Lab.'], failed: [{ email: 'b@x.io', reason: 'No.' }] });
  });

  it.each([
    [0, false, 'Add people'],
    [1, false, 'Add 1 person'],
    [3, false, 'Add 3 people'],
    [3, true, 'Adding'],
  ])('%i chosen, busy %s: "%s"', (n, busy, label) => expect(addLabel(n, busy)).toBe(label));

  it('notes where signing up joins', () => {
    expect(adminNote('Acme', 'Lab', true)).toBe('People with an account join now. An email with no account is sent a link: signing up with it joins Acme and Lab.');
    expect(adminNote('Acme', null, false)).toBe(
      'People with an account join now. An email with no account keeps an invite: signing up with it joins Acme. No email is sent.',
    );
  });
});

describe('open invites', () => {
  it.each([
    [ago(2 * HOUR), false, '13:30'],
    [ago(DAY), true, 'Yesterday · emailed'],
    [ago(3 * DAY), false, 'Mon'],
    [ago(20 * DAY), false, '27 Nov'],
  ])('sent %s, emailed %s: "%s"', (created_at, emailed, text) => expect(sentText({ created_at, emailed }, NOW)).toBe(text));

  it('asks before withdrawing', () => {
    const t = withdrawTexts({ email: 'nina.k@x.io', invited_by: { id: 'u', display_name: 'Robin Hale' } });
    expect(t.title).toBe('Withdraw Robin’s invite for nina.k@x.io?');
    expect(t.quiet).toBe('Nina.k is not emailed about it.');
    expect(t.done).toBe('Withdrew the invite for nina.k@x.io');
  });
});

describe('lately', () => {
  const e = (seq: number, kind: string, actor: string, payload: Record<string, unknown>, at: number) => ({
    seq,
    project_id: 'p',
    kind,
    created_at: ago(at),
    actor: { id: actor, display_name: actor },
    payload,
  });
  it('lists the person’s three newest pieces of work, with times', () => {
    const events = [
      e(1, 'task.created', 'ana', { number: 1 }, 20 * DAY),
      e(2, 'thread.started', 'ana', { title: '' }, 3 * DAY),
      e(3, 'task.claimed', 'bo', { number: 1 }, 2 * DAY),
      e(4, 'decision.recorded', 'ana', { task_number: 1 }, 2 * HOUR),
      e(5, 'thread.replied', 'ana', {}, HOUR),
      e(6, 'report.posted', 'ana', {}, 30 * MIN),
    ];
    expect(latelyOf(events, 'ana', 'LAB', NOW)).toEqual([
      { seq: 6, text: 'Posted a report', when: '15:00' },
      { seq: 4, text: 'Saved a decision on LAB-1', when: '13:30' },
      { seq: 2, text: 'Started a thread in Discuss', when: 'Mon' },
    ]);
  });
});

describe('the person picker', () => {
  const m = (id: string, name: string) => ({ user: { id, display_name: name, email: `${id}@x.io` }, role: 'member' });
  const members = [m('ana', 'Ana Lund'), m('bo', 'Bo Ek'), m('cy', 'Cy Berg'), m('di', 'Di Holm'), m('ed', 'Ed Nyl'), m('fa', 'Fa Ro'), m('gu', 'Gu Sa'), m('ha', 'Ha Ti')];

  it('lists those already in the project last and disabled, at most six', () => {
    const view = pickerView(members, new Set(['bo']), new Set(['ana', 'cy']), '', 'Acme');
    expect(view.rows.map((r) => `${r.member.user.id}${r.inProject ? '*' : ''}`)).toEqual(['di', 'ed', 'fa', 'gu', 'ha', 'ana*']);
    expect(stepPick(view.rows, 4, 1)).toBe(0);
    expect(stepPick(view.rows, 0, -1)).toBe(4);
  });

  it.each([
    ['holm', ['di']],
    ['GU@X', ['gu']],
    ['zed', []],
  ])('finds "%s" by name or email', (q, ids) => {
    const view = pickerView(members, new Set(), new Set(), q, 'Acme');
    expect(view.rows.map((r) => r.member.user.id)).toEqual(ids);
    expect(view.empty).toBe(ids.length ? null : 'No person matches');
  });

  it('says when everyone is picked', () => {
    expect(pickerView(members.slice(0, 2), new Set(['ana', 'bo']), new Set(), '', 'Acme').empty).toBe('Everyone in Acme is picked');
  });
});

describe('people’s roles', () => {
  const closed = { name: 'Lab', personal: false, open_to_workspace: false };
  const people = [
    person('Ana', { project_role: 'admin' }),
    person('Bo', { project_role: 'member', workspace_role: 'guest' }),
    person('Cy', { project_role: 'member', workspace_role: 'admin' }),
    person('Ned', { project_role: null }),
  ];
  const rows = (readerId: string, editable: boolean, project = closed) =>
    roleRows(people, readerId, editable, project, 'Acme').map((r) => [
      r.person.user.id,
      r.tags.join(','),
      r.roleLocked,
      r.remove ? `${r.remove.label}${r.remove.disabled ? ` (${r.remove.disabled})` : ''}` : null,
    ]);

  it('lets a manager change roles and take people off, except the only admin and workspace admins', () => {
    expect(rows('ana', true)).toEqual([
      ['ana', 'you', true, 'Leave (Lab keeps one admin of its own)'],
      ['bo', 'guest', false, 'Take off'],
      ['cy', 'admin of Acme', false, 'Take off (Admins of Acme open every project)'],
    ]);
  });

  it('shows the roles read only to others, and offers no taking off when the project is open', () => {
    expect(rows('bo', false).map((r) => [r[2], r[3]])).toEqual([[true, null], [true, null], [true, null]]);
    expect(rows('ana', true, { ...closed, open_to_workspace: true }).map((r) => r[3])).toEqual([null, null, null]);
  });

  it.each([
    ['admin', 'Bo is an admin of Lab'],
    ['member', 'Bo is a member of Lab'],
  ] as const)('a change to %s toasts "%s"', (role, text) => expect(roleChanged('Bo', role, 'Lab')).toBe(text));
});
