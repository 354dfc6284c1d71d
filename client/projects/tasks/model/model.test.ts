import { describe, expect, it } from 'vitest';
import { ann, aLabel, aTask, bob, cy } from './fixtures.ts';
import {
  afterText,
  canMakeLabel,
  cleanNote,
  cleanTitle,
  dueDistance,
  dueFooter,
  dueOrLease,
  dueText,
  editChanges,
  fileSize,
  indexTasks,
  labelUses,
  leaseText,
  monthGrid,
  needsChoices,
  neededLeft,
  nextLabelColour,
  nothingOffered,
  offeredActions,
  orderLabels,
  panelLeaseText,
  panelPerson,
  parseTaskDetail,
  parseTasks,
  quickDays,
  tooLarge,
  withWhom,
  type Task,
} from './index.ts';

// Monday 14 December 2026, 10:00 local time.
const NOW = new Date(2026, 11, 14, 10, 0).getTime();
const inMinutes = (m: number) => new Date(NOW + m * 60_000).toISOString();

describe('reading answers', () => {
  it('types a loose task record and fills what is missing', () => {
    const [t] = parseTasks({
      last_seq: 4,
      tasks: [{ id: 'x', number: 7, key: 'ABC-7', title: 'Ship', state: 'blocked', holder: { id: 'u-ann', display_name: 'Ann Lee' }, needs: [3, 1, 3, 'x'], labels: [{ id: 'l1', name: 'ui', color: '#6FA8F0' }, { name: 'no id' }] }],
    });
    expect(t).toMatchObject({ number: 7, key: 'ABC-7', state: 'blocked', holder: { id: 'u-ann' }, assignee: null, needs: [1, 3], description: '', kind: 'task' });
    expect(t.labels.map((l) => l.name)).toEqual(['ui']);
  });

  it('drops records without a number and orders by number', () => {
    expect(parseTasks({ tasks: [{ number: 3 }, { title: 'x' }, { number: 1 }, null] }).map((t) => t.number)).toEqual([1, 3]);
    expect(parseTasks('nonsense')).toEqual([]);
  });

  it('reads a detail with messages, history by seq and files, and refuses one without a task', () => {
    const detail = parseTaskDetail({
      last_seq: 9,
      task: { number: 2, state: 'nonsense' },
      messages: [{ id: 'm1', author: null, agent: 'Dore', body: 'hi', created_at: 't' }],
      history: [{ seq: 5, kind: 'task.claimed', payload: {} }, { seq: 2, kind: 'task.created' }, { seq: 1 }],
      files: [{ id: 'f1', name: 'a.png', size: 2048, content_type: 'image/png' }, {}],
    });
    expect(detail?.task.state).toBe('ready');
    expect(detail?.messages[0]).toMatchObject({ agent: 'Dore', body: 'hi', author: null });
    expect(detail?.history.map((h) => h.kind)).toEqual(['task.created', 'task.claimed']);
    expect(detail?.files).toEqual([{ id: 'f1', name: 'a.png', size: 2048, content_type: 'image/png' }]);
    expect(parseTaskDetail({ task: { title: 'no number' } })).toBeNull();
  });
});

describe('who a task is with', () => {
  it.each<[string, Partial<Task>, string, string, string]>([
    ['claimed by the reader', { state: 'claimed', holder: ann }, 'You', 'Claimed by', 'you'],
    ['claimed by another', { state: 'claimed', holder: bob }, 'Bob Stone', 'Claimed by', 'Bob Stone'],
    ['blocked on someone', { state: 'blocked', holder: bob, blocked_on: ann }, 'Bob Stone', 'Waiting for', 'you'],
    ['blocked on nobody named', { state: 'blocked', holder: bob }, 'Bob Stone', 'Waiting for', 'Anyone'],
    ['completed', { state: 'completed', holder: cy }, 'Cy Park', 'Done by', 'Cy Park'],
    ['failed by the reader', { state: 'failed', holder: ann }, 'You', 'Done by', 'you'],
    ['cancelled', { state: 'cancelled', holder: bob }, 'Nobody', 'Done by', 'Bob Stone'],
    ['waiting, for nobody', { state: 'waiting' }, 'Anyone, once ready', 'For', 'Anyone'],
    ['ready, for nobody', { state: 'ready' }, 'Anyone can claim', 'For', 'Anyone'],
    ['ready, for the reader', { state: 'ready', assignee: ann }, 'For you', 'For', 'you'],
    ['waiting, for another', { state: 'waiting', assignee: bob }, 'For Bob Stone', 'For', 'Bob Stone'],
  ])('%s', (_, fields, line, label, name) => {
    const task = aTask(1, fields);
    expect(withWhom(task, ann.id)).toBe(line);
    expect(panelPerson(task, ann.id)).toMatchObject({ label, name });
  });
});

describe('lease text', () => {
  it.each<[number | null, string | null, string | null]>([
    [75, 'lease 1h 15m', 'lease 75m'],
    [60, 'lease 1h 0m', 'lease 60m'],
    [59.6, 'lease 1h 0m', 'lease 60m'],
    [12, 'lease 12m', 'lease 12m'],
    [0.4, 'lease ran out', 'lease 0m'],
    [-1, 'lease ran out', 'lease 0m'],
    [null, null, null],
  ])('%s minutes left', (minutes, line, panel) => {
    const task = aTask(1, { state: 'claimed', holder: ann, lease_expires_at: minutes === null ? null : inMinutes(minutes) });
    expect(leaseText(task, NOW)).toBe(line);
    expect(panelLeaseText(task, NOW)).toBe(panel);
  });

  it('only a claimed task has a lease text', () => {
    expect(leaseText(aTask(1, { state: 'blocked', lease_expires_at: inMinutes(30) }), NOW)).toBeNull();
  });
});

describe('due dates', () => {
  it.each<[string, string, boolean, string]>([
    ['2026-12-10', 'Dec 10', true, 'Past its due date'],
    ['2026-12-13', 'Dec 13', true, 'Past its due date'],
    ['2026-12-14', 'Today', false, 'Due Monday, December 14'],
    ['2026-12-15', 'Tomorrow', false, 'Due Tuesday, December 15'],
    ['2026-12-16', 'Wed', false, 'Due Wednesday, December 16'],
    ['2026-12-20', 'Sun', false, 'Due Sunday, December 20'],
    ['2026-12-21', 'Next week', false, 'Due Monday, December 21'],
    ['2026-12-27', 'Next week', false, 'Due Sunday, December 27'],
    ['2026-12-28', 'Dec 28', false, 'Due Monday, December 28'],
    ['2027-01-04', 'Jan 4', false, 'Due Monday, January 4'],
  ])('%s reads %s in lists', (day, text, late, tip) => {
    expect(dueText(day, NOW)).toEqual({ text, late, tip });
  });

  it.each<[string, string, boolean]>([
    ['2026-12-13', '1 day late', true],
    ['2026-12-04', '10 days late', true],
    ['2026-12-14', 'today', false],
    ['2026-12-15', 'tomorrow', false],
    ['2026-12-19', 'in 5 days', false],
  ])('%s is %s on the page', (day, text, late) => {
    expect(dueDistance(day, NOW)).toEqual({ text, late });
  });

  it('a claimed task shows its lease in place of the due text', () => {
    expect(dueOrLease(aTask(1, { state: 'claimed', due_on: '2026-12-15', lease_expires_at: inMinutes(20) }), NOW)?.text).toBe('lease 20m');
    expect(dueOrLease(aTask(1, { state: 'ready', due_on: '2026-12-15', lease_expires_at: inMinutes(20) }), NOW)?.text).toBe('Tomorrow');
    expect(dueOrLease(aTask(1, { state: 'claimed', lease_expires_at: inMinutes(20) }), NOW)).toBeNull();
  });

  it.each<[string, Date, string[]]>([
    ['on a Monday', new Date(2026, 11, 14, 9), ['2026-12-14', '2026-12-15', '2026-12-18', '2026-12-21']],
    ['on a Friday, Friday is a week ahead', new Date(2026, 11, 18, 9), ['2026-12-18', '2026-12-19', '2026-12-25', '2026-12-21']],
    ['on a Sunday, Monday is tomorrow', new Date(2026, 11, 20, 9), ['2026-12-20', '2026-12-21', '2026-12-25', '2026-12-21']],
    ['across a year end', new Date(2026, 11, 31, 9), ['2026-12-31', '2027-01-01', '2027-01-01', '2027-01-04']],
  ])('quick days %s', (_, now, days) => {
    const quick = quickDays(now.getTime());
    expect(quick.map((q) => q.label)).toEqual(['Today', 'Tomorrow', 'Friday', 'Next week']);
    expect(quick.map((q) => q.day)).toEqual(days);
  });

  it('the month grid starts on a Monday, spans six weeks and marks outside and past days', () => {
    const grid = monthGrid(2026, 11, NOW);
    expect(grid).toHaveLength(6);
    expect(grid.every((w) => w.length === 7)).toBe(true);
    expect(grid[0][0]).toMatchObject({ day: '2026-11-30', inMonth: false, past: true });
    expect(grid[0][1]).toMatchObject({ day: '2026-12-01', date: 1, inMonth: true, past: true });
    expect(grid[2][0]).toMatchObject({ day: '2026-12-14', today: true, past: false });
    expect(grid[5][6]).toMatchObject({ day: '2027-01-10', inMonth: false, past: false });
  });

  it('the footer names the picked day', () => {
    expect(dueFooter('2027-01-06')).toBe('Due Wed, Jan 6');
    expect(dueFooter(null)).toBe('No date picked');
  });
});

describe('what a waiting task waits for', () => {
  const list = indexTasks([aTask(1, { state: 'completed' }), aTask(2, { state: 'ready' }), aTask(3, { state: 'claimed' })]);
  it.each<[number[], string | null, string | null]>([
    [[], null, null],
    [[2], 'After ABC-2', '1 left'],
    [[1, 2, 3], 'After ABC-2 and ABC-3', '2 left'],
    [[2, 3, 9], 'After ABC-2, ABC-3 and ABC-9', '3 left'],
    [[1], 'After ABC-1', 'all done'],
  ])('needs %j', (needs, after, left) => {
    expect(afterText(needs, list, 'ABC')).toBe(after);
    expect(neededLeft(needs, list)).toBe(left);
  });

  it('names every needed task when all are completed', () => {
    const done = indexTasks([aTask(1, { state: 'completed' }), aTask(4, { state: 'completed' })]);
    expect(afterText([1, 4], done, 'ABC')).toBe('After ABC-1 and ABC-4');
  });

  it('the needs dialog never lists the task itself or cancelled tasks', () => {
    const tasks = [aTask(1), aTask(2, { state: 'cancelled' }), aTask(3, { state: 'completed' }), aTask(4, { state: 'waiting' })];
    expect(needsChoices(1, tasks).map((t) => t.number)).toEqual([3, 4]);
  });
});

describe('actions offered', () => {
  const ids = (fields: Partial<Task>, reader = ann.id) => offeredActions(aTask(1, fields), reader).map((a) => a.id);
  it.each<[string, Partial<Task>, string[]]>([
    ['ready for anyone', { state: 'ready' }, ['claim', 'block', 'edit', 'assign', 'needs', 'cancel']],
    ['waiting', { state: 'waiting' }, ['edit', 'assign', 'needs', 'cancel']],
    ['claimed by the reader', { state: 'claimed', holder: ann }, ['complete', 'renew', 'block', 'release', 'edit', 'assign', 'fail', 'cancel']],
    ['claimed by another', { state: 'claimed', holder: bob }, []],
    ['blocked on the reader, held by another', { state: 'blocked', holder: bob, blocked_on: ann }, ['unblock']],
    ['blocked, held by the reader', { state: 'blocked', holder: ann, blocked_on: bob }, ['unblock', 'edit', 'assign', 'cancel']],
    ['blocked with no holder, on another', { state: 'blocked', blocked_on: bob }, ['unblock', 'edit', 'assign', 'cancel']],
    ['blocked on a third person, held by another', { state: 'blocked', holder: bob, blocked_on: cy }, []],
    ['completed', { state: 'completed', holder: bob }, ['reopen']],
    ['failed', { state: 'failed', holder: ann }, ['reopen']],
    ['cancelled', { state: 'cancelled' }, ['reopen']],
  ])('%s', (_, fields, expected) => {
    expect(ids(fields)).toEqual(expected);
  });

  it('the unblock entry is worded for whom the task is blocked on', () => {
    const task = aTask(1, { state: 'blocked', holder: bob, blocked_on: ann });
    expect(offeredActions(task, ann.id).find((a) => a.id === 'unblock')?.label).toBe('Answer and unblock');
    expect(offeredActions(task, bob.id).find((a) => a.id === 'unblock')?.label).toBe('Unblock');
  });

  it('a ready task for someone else offers claiming disabled, with the reason', () => {
    const [claim] = offeredActions(aTask(1, { state: 'ready', assignee: bob }), ann.id);
    expect(claim).toEqual({ id: 'claim', label: 'Claim it', disabled: 'Only Bob Stone can claim it' });
    expect(offeredActions(aTask(1, { state: 'ready', assignee: ann }), ann.id)[0].disabled).toBeUndefined();
  });

  it('only failing and cancelling are dangerous', () => {
    const danger = offeredActions(aTask(1, { state: 'claimed', holder: ann }), ann.id).filter((a) => a.danger).map((a) => a.id);
    expect(danger).toEqual(['fail', 'cancel']);
  });

  it('an empty menu says why', () => {
    expect(nothingOffered(aTask(1, { state: 'claimed', holder: bob }), ann.id)).toBe('Bob holds this task.');
    expect(nothingOffered(aTask(1, { state: 'completed', holder: ann }), null)).toBe('Nothing to do with it now.');
  });
});

describe('labels', () => {
  const labels = [aLabel('ui'), aLabel('Backend'), aLabel('api'), aLabel('docs')];
  it('may make a name no label has, case aside', () => {
    expect(canMakeLabel(labels, 'BACKEND')).toBe(false);
    expect(canMakeLabel(labels, ' back ')).toBe(true);
    expect(canMakeLabel(labels, '   ')).toBe(false);
  });

  it('orders chosen labels first, then by use, then by name', () => {
    const uses = labelUses([{ labels: [labels[2]] }, { labels: [labels[2], labels[3]] }, { labels: [labels[3]] }, { labels: [labels[3]] }]);
    const order = orderLabels(labels, new Set(['l-ui']), (l) => uses.get(l.id) ?? 0).map((l) => l.name);
    expect(order).toEqual(['ui', 'docs', 'api', 'Backend']);
  });

  it.each([[0, '#5FC98C'], [3, '#9B86F0'], [7, '#A9AEBC'], [8, '#5FC98C'], [13, '#E8744B']])('colour after %i labels', (n, colour) => {
    expect(nextLabelColour(n)).toBe(colour);
  });
});

describe('words and sizes', () => {
  it.each([[0, '0 B'], [1023, '1023 B'], [1024, '1 KB'], [1536, '2 KB'], [1_048_575, '1024 KB'], [1_048_576, '1.0 MB'], [5_500_000, '5.2 MB']])('%i bytes is %s', (bytes, text) => {
    expect(fileSize(bytes)).toBe(text);
  });

  it('refuses only files above 10 MB', () => {
    expect(tooLarge(10_485_760)).toBe(false);
    expect(tooLarge(10_485_761)).toBe(true);
    expect(tooLarge(11 * 1_048_576)).toBe(true);
  });

  it('cleans titles and notes', () => {
    expect(cleanTitle('  Fix\nthe   mailer \t now ')).toBe('Fix the mailer now');
    expect(cleanNote('  done  ')).toBe('done');
    expect(cleanNote(' \n ')).toBeNull();
  });

  it('an edit sends only what changed, and nothing for white space in the title', () => {
    const before = { title: 'Fix the mailer', description: 'x' };
    expect(editChanges(before, { title: 'Fix  the\nmailer ', description: 'x' })).toBeNull();
    expect(editChanges(before, { title: 'Fix the sender', description: 'x' })).toEqual({ title: 'Fix the sender' });
    expect(editChanges(before, { title: 'Fix the mailer', description: 'y' })).toEqual({ description: 'y' });
  });
});
