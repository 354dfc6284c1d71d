import { describe, expect, it } from 'vitest';
import { aSession } from '../../agents/sessions/model/fixtures.ts';
import type { InboxAnswer, Person } from '../../core/api/types.ts';
import type { SessionListItem, SessionRecord } from '../../agents/sessions/model/index.ts';
import { botRunsToday, finishedThisWeek, runningFigure, waitingFigure, waitingInProject } from './figures.ts';
import { finishedChart, waitingSessionsText } from './chart.ts';
import { nowBlock } from './now.ts';
import { addedWhen, welcomeCard, type WelcomeInput } from './welcome.ts';
import { completedFromTasks, postedFromReports, workFromEvents } from './work.ts';

const me: Person = { id: 'u1', display_name: 'Mia Long' };
const ana: Person = { id: 'u2', display_name: 'Ana Berg' };
// Wednesday 16 December 2026, 15:00 local time.
const NOW = new Date(2026, 11, 16, 15, 0).getTime();
const at = (day: number, hour = 10, month = 11) => new Date(2026, month, day, hour).toISOString();
const minsAgo = (m: number) => new Date(NOW - m * 60_000).toISOString();

let n = 0;
function open(fields: Partial<SessionRecord>): SessionListItem {
  n++;
  return {
    visibility: 'open',
    session: aSession({
      id: `s${n}`,
      title: `Session ${n}`,
      owner: me,
      branch: 'dore/x',
      audience: 'project',
      created_at: minsAgo(60),
      updated_at: minsAgo(5),
      ...fields,
    }),
  };
}
function hidden(state: string, updated: number, owner: Person = ana): SessionListItem {
  n++;
  return {
    visibility: 'private',
    id: `h${n}`,
    owner,
    agent: 'codex',
    agent_name: null,
    state,
    task: null,
    machine: null,
    files_changed: 0,
    created_at: minsAgo(updated + 10),
    updated_at: minsAgo(updated),
  } as SessionListItem;
}
const idOf = (i: SessionListItem) => (i.visibility === 'open' ? i.session.title : `private ${i.state}`);

describe('the figures', () => {
  const project = { id: 'p1', key: 'STO' };
  const other = { project: { id: 'p2', key: 'BIL' } };
  const inbox = (fields: Partial<InboxAnswer>): InboxAnswer => ({ items: [], memory: [], permissions: [], secrets: [], pulls: [], mentions: [], ...fields });
  it.each<[string, InboxAnswer | null, number | null]>([
    ['no inbox read yet', null, null],
    ['an empty inbox', inbox({}), 0],
    [
      'blocked tasks count, ready ones do not',
      inbox({ items: [{ reason: 'blocked_on_you', project }, { reason: 'ready_for_you', project }, { reason: 'blocked_on_you', ...other }] }),
      1,
    ],
    ['permission and secret asks of this project', inbox({ permissions: [{ project }, other], secrets: [{ project }] }), 2],
    ['memory counts its suggested lines', inbox({ memory: [{ project, count: 3 }, { ...other, count: 5 }] }), 3],
    ['pull requests and mentions are not asks here', inbox({ pulls: [{ project }], mentions: [{ project }] }), 0],
    ['a project matched by key when it carries no id', inbox({ permissions: [{ project: { key: 'STO' } }] }), 1],
  ])('waiting on you: %s', (_, answer, expected) => expect(waitingInProject(answer, project)).toBe(expected));

  it.each([
    [0, { value: 0, unit: 'asks', lit: false }],
    [1, { value: 1, unit: 'ask', lit: true }],
    [4, { value: 4, unit: 'asks', lit: true }],
  ])('waiting figure of %i', (count, expected) => expect(waitingFigure(count)).toEqual(expected));

  it('sessions running: working ones, of the live ones, with beads filled for the active', () => {
    const items = [
      open({ state: 'running' }),
      open({ state: 'starting' }),
      open({ state: 'waiting_on_you' }),
      open({ state: 'idle' }),
      open({ state: 'machine_offline' }),
      open({ state: 'ended' }),
      open({ state: 'failed' }),
      hidden('running', 3),
    ];
    expect(runningFigure(items)).toEqual({ value: 3, of: 'of 6', beads: [true, true, true, true, false, false] });
  });

  it('no more than seven beads', () => {
    const items = Array.from({ length: 10 }, () => open({ state: 'running' }));
    expect(runningFigure(items).beads).toEqual([true, true, true, true, true, true, true]);
  });

  it('tasks finished this week count from Monday midnight, with a tick per day', () => {
    const times = [at(14, 0), at(14, 9), at(16, 8), at(13, 23), at(7), 'not a time'];
    expect(finishedThisWeek(times, NOW)).toEqual({ value: 3, ticks: [true, false, true, false, false, false, false] });
  });

  it('bot runs today: bot sessions created since local midnight', () => {
    const bot = { name: 'Nightly' } as SessionRecord['bot'];
    const items = [
      open({ bot, created_at: at(16, 1) }),
      open({ bot, created_at: at(15, 23) }),
      open({ created_at: at(16, 2) }),
      hidden('running', 10),
    ];
    expect(botRunsToday(items, NOW)).toBe(1);
  });
});

describe('what agents finished', () => {
  it('a week: seven columns ending today, short weekdays, tips and footer', () => {
    const chart = finishedChart('week', [at(16), at(16, 11), at(10), at(9)], [at(16, 9), at(12)], NOW);
    expect(chart.columns.map((c) => c.label)).toEqual(['Thu', 'Fri', 'Sat', 'Sun', 'Mon', 'Tue', 'Wed']);
    expect(chart.columns.map((c) => [c.finished, c.failed])).toEqual([[1, 0], [0, 0], [0, 1], [0, 0], [0, 0], [0, 0], [2, 1]]);
    expect(chart.columns[6].tip).toBe('Wednesday, December 16: 2 reports, 1 failed');
    expect(chart.columns[0].tip).toBe('Thursday, December 10: 1 report, 0 failed');
    expect(chart.footer).toBe('3 reports this week');
    expect(chart.capacity).toBe(168);
    expect(chart.scale).toBe(1);
    expect([chart.columns[6].failedDots, chart.columns[6].finishedDots]).toEqual([1, 2]);
  });

  it('a month: thirty columns, labels on every fifth day and the last', () => {
    const chart = finishedChart('month', [at(20, 10, 10)], [], NOW);
    expect(chart.columns).toHaveLength(30);
    expect(chart.columns[0].day).toBe('2026-11-17');
    expect(chart.columns.filter((c) => c.label !== '').map((c) => c.label)).toEqual(['20', '25', '30', '5', '10', '15', '16']);
    expect(chart.footer).toBe('1 report in 30 days');
    expect(chart.capacity).toBe(48);
  });

  it('the busiest day over a column scales every day by the same factor, failed kept first', () => {
    const reports = [...Array(80).fill(at(16)), ...Array(20).fill(at(15))];
    const failed = [...Array(16).fill(at(16)), ...Array(2).fill(at(14))];
    const chart = finishedChart('month', reports, failed, NOW);
    expect(chart.scale).toBeCloseTo(48 / 96);
    const [d14, d15, d16] = chart.columns.slice(-3);
    expect([d16.failedDots, d16.finishedDots]).toEqual([8, 40]);
    expect([d15.failedDots, d15.finishedDots]).toEqual([0, 10]);
    // A day with something keeps at least one dot.
    expect([d14.failedDots, d14.finishedDots]).toEqual([1, 0]);
    expect(chart.columns.every((c) => c.failedDots + c.finishedDots <= 48)).toBe(true);
  });

  it('a week that fits is not scaled', () => {
    const chart = finishedChart('week', Array(168).fill(at(16)), [], NOW);
    expect(chart.scale).toBe(1);
    expect(chart.columns[6].finishedDots).toBe(168);
  });

  it.each([
    [0, null],
    [1, '1 session waits on you'],
    [3, '3 sessions wait on you'],
  ])('%i sessions waiting', (count, text) => expect(waitingSessionsText(count)).toBe(text));
});

describe('the Now block', () => {
  const bot = { name: 'Nightly' } as SessionRecord['bot'];
  const items = [
    open({ title: 'ended new', state: 'ended', updated_at: minsAgo(1) }),
    open({ title: 'idle', state: 'idle', updated_at: minsAgo(3) }),
    open({ title: 'running old', state: 'running', updated_at: minsAgo(30) }),
    hidden('waiting_on_you', 2),
    open({ title: 'offline newer', state: 'machine_offline', updated_at: minsAgo(2) }),
    open({ title: 'bot run', state: 'starting', bot, owner: ana, updated_at: minsAgo(40) }),
    open({ title: 'failed', state: 'failed', updated_at: minsAgo(8) }),
  ];

  it('active first, then idle or offline, then the rest, newest change first within each', () => {
    expect(nowBlock(items, 'all', me.id, 'Storefront').rows.map(idOf)).toEqual([
      'private waiting_on_you',
      'running old',
      'bot run',
      'offline newer',
      'idle',
      'ended new',
      'failed',
    ]);
  });

  it.each([
    ['all', 7, null],
    ['mine', 5, null],
    ['bots', 1, null],
  ] as const)('the %s tab', (tab, rows, empty) => {
    const block = nowBlock(items, tab, me.id, 'Storefront');
    expect(block.rows).toHaveLength(rows);
    expect(block.empty).toBe(empty);
    expect(block.tabs.map((t) => `${t.label} ${t.count}`)).toEqual(['All 7', 'Mine 5', 'Bots 1']);
  });

  it('at most twelve rows', () => {
    const many = Array.from({ length: 20 }, (_, i) => open({ title: `r${i}`, updated_at: minsAgo(i) }));
    const rows = nowBlock(many, 'all', me.id, 'Storefront').rows.map(idOf);
    expect(rows).toEqual(Array.from({ length: 12 }, (_, i) => `r${i}`));
  });

  it.each([
    ['all', 'No sessions in Storefront yet. Ask your agent on the right, or start a new session.'],
    ['mine', 'You have no sessions here yet.'],
    ['bots', 'No bot has run here yet.'],
  ] as const)('empty %s', (tab, text) => {
    const someone = [hidden('running', 1)];
    expect(nowBlock(tab === 'all' ? [] : someone, tab, me.id, 'Storefront').empty).toBe(text);
  });
});

describe('the welcome card', () => {
  const base: WelcomeInput = {
    me,
    projectName: 'Storefront',
    goal: 'Sell roasted coffee online',
    addedAt: at(15, 9),
    addedBy: ana,
    hasMachine: false,
    ready: 2,
    shut: false,
    now: NOW,
  };

  it('greets the person someone else added, with the goal and what to do first', () => {
    const card = welcomeCard(base)!;
    expect(card.title).toBe('Welcome to Storefront, Mia');
    expect(card.line).toBe(
      'Ana added you yesterday. Sell roasted coffee online. You can read everything the team shares now; connect a machine when you want an agent to work for you.',
    );
    expect(card.cards.map((c) => [c.title, c.tag, c.text, c.action])).toEqual([
      ['Read the instructions', '2 min', 'What agents are told about Storefront, and the decisions so far.', 'Open Context'],
      ['Pick up a task', '2 ready', 'Ready tasks nobody holds yet.', 'Open Tasks'],
      ['Connect a machine', 'about 2 min', 'Your agent runs on your own computer, with your own sign-in.', 'Connect a machine'],
    ]);
  });

  it('with a machine: no machine card, and the agent knows the project', () => {
    const card = welcomeCard({ ...base, hasMachine: true, goal: 'Sell coffee!', ready: 0 })!;
    expect(card.line).toBe('Ana added you yesterday. Sell coffee! You can read everything the team shares now, and your agent in the panel knows the project.');
    expect(card.cards.map((c) => c.title)).toEqual(['Read the instructions', 'Pick up a task']);
    expect(card.cards[1].text).toBe('Nothing is ready yet. Tasks show here once someone makes them.');
  });

  it.each<[string, Partial<WelcomeInput>]>([
    ['to the person who made the project', { addedBy: me }],
    ['after 14 days', { addedAt: new Date(NOW - 15 * 86_400_000).toISOString() }],
    ['once closed', { shut: true }],
    ['when nobody is known to have added them', { addedBy: null }],
    ['when the people were not read', { addedAt: null }],
  ])('does not show %s', (_, change) => expect(welcomeCard({ ...base, ...change })).toBeNull());

  it('still shows on the fourteenth day', () => expect(welcomeCard({ ...base, addedAt: new Date(NOW - 14 * 86_400_000 + 60_000).toISOString() })).not.toBeNull());

  it.each([
    [at(16, 1), 'today'],
    [at(15, 23), 'yesterday'],
    [at(12, 9), 'on Saturday'],
    [at(10, 9), 'on Thursday'],
    [at(9, 9), 'on Dec 9'],
  ])('added %s reads %s', (when, text) => expect(addedWhen(Date.parse(when), NOW)).toBe(text));
});

describe('the work counted', () => {
  const ev = (kind: string, created_at: string, payload: Record<string, unknown> = {}) => ({ kind, created_at, payload });
  it('from events: tasks still completed, and every report posted', () => {
    const events = [
      ev('task.completed', at(14), { number: 1 }),
      ev('report.posted', at(14, 11)),
      ev('task.completed', at(13), { task: { number: 2, updated_at: at(13, 12) } }),
      ev('task.reopened', at(15), { number: 2 }),
      ev('task.completed', at(12), { number: 3 }),
      ev('task.note_added', at(16), { number: 3 }),
      ev('session.ended', at(16)),
      ev('report.posted', at(10)),
    ];
    expect(workFromEvents(events)).toEqual({ completedAt: [at(12), at(14)], reportsAt: [at(10), at(14, 11)] });
  });

  it('from the lists: completed tasks by their last change, reports by when posted', () => {
    expect(completedFromTasks([{ state: 'completed', updated_at: at(14) }, { state: 'failed', updated_at: at(15) }, { state: 'completed' }])).toEqual([at(14)]);
    expect(postedFromReports([{ posted_at: at(9) }, { title: 'no time' }])).toEqual([at(9)]);
  });
});
