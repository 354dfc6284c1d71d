import { describe, expect, it } from 'vitest';
import type { InboxAnswer } from '../../../core/api/types.ts';
import { inboxCount } from '../../../core/routes/title.ts';
import { readDoneList } from './done.ts';
import { readInbox } from './items.ts';
import { blockedTexts, memoryTexts, quoted, readyTexts } from './texts.ts';
import { emptyText, filterBar, filterButton, filterParts, menuRows, narrowed, shownCards, summary, tabCounts, toggled } from './view.ts';

const ME = 'u-me';
const STO = { id: 'p1', key: 'STO', name: 'Storefront' };
const BIL = { id: 'p2', key: 'BIL', name: 'Billing' };
const person = (id: string, display_name: string) => ({ id, display_name });
const task = (n: number, extra: Record<string, unknown> = {}) => ({
  id: `t${n}`,
  number: n,
  key: `STO-${n}`,
  title: `Task ${n}`,
  description: '',
  labels: [],
  holder: null,
  created_by: person('u-maya', 'Maya Lindqvist'),
  block_reason: null,
  updated_at: '2026-12-18T07:00:00Z',
  ...extra,
});
const mention = (id: string, state: string, project = STO, body = 'Look at this') => ({
  project,
  thread_id: `th-${id}`,
  thread_title: 'Prices',
  message: { id, author: person('u-tomas', 'Tomás Ferreira'), body, created_at: '2026-12-18T06:00:00Z' },
  state,
});

const answer: InboxAnswer = {
  items: [
    { reason: 'ready_for_you', task: task(3, { title: 'Badge copy' }), project: STO },
    { reason: 'blocked_on_you', task: task(1, { block_reason: 'Green or amber?', holder: person('u-tomas', 'Tomás Ferreira') }), project: STO },
    { reason: 'blocked_on_you', task: { ...task(2), key: 'BIL-2' }, project: BIL },
  ],
  memory: [{ project: BIL, count: 2, tasks: ['BIL-1'], newest_at: '2026-12-18T05:00:00Z' }],
  permissions: [{ session_id: 's1', request_id: 'r1', title: 'Edit src/a.ts', session_title: 'Tidy', options: [], project: STO, agent: 'claude-code', asked_at: '2026-12-18T07:10:00Z' }],
  secrets: [{ request: { id: 'sr1', session_id: 's2', environment: 'prod', names: ['KEY'], every: false, command: 'npm run deploy', asked_at: '2026-12-18T07:20:00Z' }, project: BIL, may_approve: true }],
  pulls: [{ session_id: 's3', number: 7, kind: 'review', about: 'Maya', state: 'waiting', project: STO, title: 'Wallets', session_title: 'Pay' }],
  mentions: [mention('m1', 'new'), mention('m2', 'read', BIL), mention('m3', 'done')],
};

describe('reading the inbox', () => {
  const cards = readInbox(answer);

  it('orders secrets, pull requests, permissions, questions, memory, mentions, then tasks ready', () => {
    expect(cards.map((c) => c.type)).toEqual(['secret', 'pull', 'permission', 'blocked', 'blocked', 'memory', 'mention', 'mention', 'ready']);
    // A done mention is not in the inbox.
    expect(cards.filter((c) => c.type === 'mention').map((c) => c.id)).toEqual(['m:m1', 'm:m2']);
  });

  it('counts like the rail: read mentions show but do not count', () => {
    expect(tabCounts(cards)).toEqual({ all: 8, blocked_on_you: 6, mentions: 1 });
    expect(tabCounts(cards).all).toBe(inboxCount(answer));
  });

  it('narrows to one project: its cards and counts only', () => {
    const sto = narrowed(cards, 'STO');
    expect(sto.map((c) => c.id)).toEqual(['w:s3:7', 'p:s1:r1', 't:t1:blocked', 'm:m1', 't:t3:ready']);
    expect(tabCounts(sto)).toEqual({ all: 5, blocked_on_you: 3, mentions: 1 });
    expect(menuRows(sto, [STO], { hidden_kinds: [], hidden_projects: [] }, '').projects).toEqual([{ id: 'p1', label: 'Storefront', count: 5, on: true }]);
  });

  it('says what each category holds in the summary line', () => {
    expect(summary(cards)).toEqual(['1 Prod secret', '1 pull request', '1 edit', '2 questions', '1 memory review', '2 mentions', '1 task ready for you']);
    const command = readInbox({ ...answer, permissions: [{ session_id: 's', request_id: 'r', title: 'npm test', options: [] }, { session_id: 's', request_id: 'q', title: 'Rename a.ts', options: [] }], secrets: [], pulls: [], items: [], memory: [], mentions: [] });
    expect(summary(command)).toEqual(['1 edit', '1 command']);
  });
});

describe('filtering and search', () => {
  const cards = readInbox(answer);
  const projects = [STO, BIL];

  it.each([
    ['nothing hidden', { hidden_kinds: [], hidden_projects: [] }, 9, '8', 0],
    ['questions hidden', { hidden_kinds: ['questions'], hidden_projects: [] }, 7, '6 of 8', 1],
    ['Billing hidden', { hidden_kinds: [], hidden_projects: ['p2'] }, 5, '5 of 8', 1],
    ['both', { hidden_kinds: ['mentions', 'record'], hidden_projects: ['p2'] }, 4, '4 of 8', 2],
  ])('%s', (_, filter, shown, header, parts) => {
    const n = filterParts(filter, projects);
    expect(n).toBe(parts);
    const result = shownCards(cards, 'all', filter, '', ME, n > 0);
    expect(result.cards).toHaveLength(shown);
    expect(result.headerCount).toBe(header);
  });

  it('hiding questions leaves the rail count as it was', () => {
    const hidden = shownCards(cards, 'all', { hidden_kinds: ['questions'], hidden_projects: [] }, '', ME, true);
    expect(hidden.hiddenTitles).toEqual(['Green or amber?', 'Task 2']);
    expect(inboxCount(answer)).toBe(8);
  });

  it('keeps the cards whose text has every word, whatever the case', () => {
    expect(shownCards(cards, 'all', { hidden_kinds: [], hidden_projects: [] }, 'green AMBER', ME, false).cards.map((c) => c.id)).toEqual(['t:t1:blocked']);
    expect(shownCards(cards, 'all', { hidden_kinds: [], hidden_projects: [] }, '#7 maya', ME, false).cards.map((c) => c.id)).toEqual(['w:s3:7']);
    expect(shownCards(cards, 'blocked_on_you', { hidden_kinds: [], hidden_projects: [] }, 'memory', ME, false).cards.map((c) => c.id)).toEqual(['r:p2']);
  });

  it('writes the button and the bar', () => {
    expect(filterButton(0)).toEqual({ text: 'Filter', label: 'Filter' });
    expect(filterButton(2)).toEqual({ text: 'Filter 2', label: 'Filter, 2 on' });
    expect(filterBar({ hidden_kinds: ['questions'], hidden_projects: ['p2'] }, projects, ['a', 'b', 'c', 'd', 'e'])).toEqual({
      kinds: 'Approvals, Prod secrets, mentions, ready for you, the record',
      kindsFiltered: true,
      projects: 'Storefront',
      projectsFiltered: true,
      hidden: '5 hidden: a, b, c and 2 more',
    });
    const none = filterBar({ hidden_kinds: ['approvals', 'secrets', 'questions', 'mentions', 'ready', 'record'], hidden_projects: ['p1', 'p2'] }, projects, ['a']);
    expect([none.kinds, none.projects, none.hidden]).toEqual(['No kinds', 'No projects', '1 hidden: a']);
  });

  it('turns kinds and projects on and off, kinds in their order', () => {
    const f = toggled(toggled({ hidden_kinds: [], hidden_projects: [] }, 'kind', 'record', false), 'kind', 'approvals', false);
    expect(f.hidden_kinds).toEqual(['approvals', 'record']);
    expect(toggled(f, 'kind', 'record', true).hidden_kinds).toEqual(['approvals']);
    expect(toggled(toggled(f, 'project', 'p2', false), 'project', 'p2', true).hidden_projects).toEqual([]);
  });

  it.each([
    [{ tab: 'all', search: '', nothingAtAll: true, hiddenByFilter: false, doneLoaded: true }, 'Nothing is waiting on you'],
    [{ tab: 'all', search: 'x', nothingAtAll: false, hiddenByFilter: false, doneLoaded: true }, 'Nothing here matches “x”.'],
    [{ tab: 'all', search: '', nothingAtAll: false, hiddenByFilter: true, doneLoaded: true }, 'The filter hides everything here.'],
    [{ tab: 'done', search: '', nothingAtAll: true, hiddenByFilter: false, doneLoaded: false }, 'Loading'],
    [{ tab: 'done', search: '', nothingAtAll: true, hiddenByFilter: false, doneLoaded: true }, 'Nothing has left your inbox yet.'],
    [{ tab: 'blocked_on_you', search: '', nothingAtAll: false, hiddenByFilter: false, doneLoaded: true }, 'Nothing here right now.'],
    [{ tab: 'mentions', search: '', nothingAtAll: true, hiddenByFilter: false, doneLoaded: true }, 'Nothing mentions you right now.'],
    [{ tab: 'mentions', search: 'x', nothingAtAll: true, hiddenByFilter: false, doneLoaded: true }, 'No mention matches “x”.'],
  ] as const)('empty: %j', (input, title) => {
    expect(emptyText({ ...input, workspace: 'Northwind' }).title).toBe(title);
  });
});

describe('card words', () => {
  it.each([
    ['held by someone else', { holder: person('u-tomas', 'Tomás Ferreira') }, 'Tomás asked on STO-1, Task 1. The task waits for your answer.', 'Tomás holds the task and gets it back when you answer.'],
    ['held by me', { holder: person(ME, 'Robin Hale') }, 'You asked on STO-1, Task 1. The task waits for your answer.', 'You hold the task and get it back when you answer.'],
    ['held by nobody', {}, 'Maya asked on STO-1, Task 1. The task waits for your answer.', 'Answering puts it back as Ready.'],
  ])('a question %s', (_, extra, text, foot) => {
    const [card] = readInbox({ items: [{ reason: 'blocked_on_you', task: task(1, { labels: [{ name: 'a' }, { name: 'b' }, { name: 'c' }], ...extra }), project: STO }], memory: [], permissions: [], secrets: [], pulls: [], mentions: [] });
    if (card.type !== 'blocked') throw new Error('not a question');
    const t = blockedTexts(card.task, ME);
    expect([t.pill, t.title, t.text, t.foot]).toEqual(['Question', 'Task 1', text, foot]);
    expect(t.chips.slice(0, 3)).toEqual(['STO-1', 'a', 'b']);
  });

  it.each([
    ['with a description', { description: 'Short and friendly.' }, 'Short and friendly.'],
    ['made by someone else', {}, 'Maya made it for you. Only you can claim it.'],
    ['made by me', { created_by: person(ME, 'Robin Hale') }, 'It is for you. Only you can claim it.'],
  ])('a task ready %s', (_, extra, text) => {
    const [card] = readInbox({ items: [{ reason: 'ready_for_you', task: task(3, extra), project: STO }], memory: [], permissions: [], secrets: [], pulls: [], mentions: [] });
    if (card.type !== 'ready') throw new Error('not ready');
    expect(readyTexts(card.task, ME).text).toBe(text);
  });

  it('cuts a long body at 240 characters', () => {
    expect(quoted('a'.repeat(240))).toBe(`“${'a'.repeat(240)}”`);
    expect(quoted('a'.repeat(241))).toBe(`“${'a'.repeat(239)}…”`);
  });

  it.each([
    [1, [], '1 memory to review', 'Agents suggested a line for Billing, drafted in sessions. Accepting one tells every agent in the project.'],
    [4, ['BIL-1', 'BIL-2', 'BIL-3', 'BIL-4'], '4 memories to review', 'Agents suggested lines for Billing, from the work on BIL-1, BIL-2, BIL-3. Accepting one tells every agent in the project.'],
  ])('memory, %i lines', (count, tasks, title, text) => {
    const t = memoryTexts(count, tasks, 'Billing');
    expect([t.title, t.text]).toEqual([title, text]);
    expect(t.chips.length).toBeLessThanOrEqual(4);
  });
});

describe('the Done list', () => {
  it.each([
    [{ kind: 'mention', ...mention('m9', 'done'), done_by_reply: true, changed_at: '2026-12-18T08:00:00Z' }, ['Mention', 'Tomás mentioned you in Discuss', '“Look at this”', 'You replied', 'mentions']],
    [{ kind: 'mention', ...mention('m9', 'done'), done_by_reply: false }, ['Mention', 'Tomás mentioned you in Discuss', '“Look at this”', 'Marked done', 'mentions']],
    [{ kind: 'permission', session_id: 's', session_title: 'Tidy', title: 'npm `test`', allowed: true, answer: 'Allow once', project: STO }, ['Command', 'Tidy', 'npm test', 'Allowed: Allow once', 'approvals']],
    [{ kind: 'permission', session_id: 's', session_title: 'Tidy', title: 'rm -rf', allowed: false, answer: 'Deny', project: STO }, ['Command', 'Tidy', 'rm -rf', 'Denied', 'approvals']],
    [{ kind: 'answered', task_key: 'STO-1', task_title: 'Pick', note: null, project: STO }, ['Question', 'STO-1 Pick', 'Answered with no note.', 'Answered', 'questions']],
    [{ kind: 'memory', memory_id: 'x', text: 'Use tabs', accepted: false, project: STO }, ['Memory', 'Use tabs', null, 'Dismissed', 'record']],
  ])('%j', (item, [pill, title, text, outcome, kind]) => {
    const [card] = readDoneList({ items: [item] });
    expect([card.pill, card.title, card.text, card.outcome, card.kind]).toEqual([pill, title, text, outcome, kind]);
  });

  it('quotes the first 200 characters of a done mention', () => {
    const [card] = readDoneList({ items: [{ kind: 'mention', ...mention('m', 'done', STO, 'b'.repeat(300)) }] });
    expect(card.text).toBe(`“${'b'.repeat(200)}”`);
  });
});
