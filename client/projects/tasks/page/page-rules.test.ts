import { describe, expect, it } from 'vitest';
import { aTask, ann, bob, cy } from '../model/fixtures.ts';
import type { Task, TaskMessage } from '../model/task.ts';
import {
  blockedBox,
  branchLine,
  doreFooter,
  dorePrompt,
  embeddedFileIds,
  madeByLine,
  mentionIds,
  messageAuthor,
  outcomeCard,
  questionHeading,
  sessionPill,
  sideTray,
  taskPeople,
  timeline,
  timelineTime,
  waitingLine,
  watchLine,
  type SessionLike,
} from './page-rules.ts';

// Monday 14 December 2026, 15:00 local time.
const NOW = new Date(2026, 11, 14, 15, 0).getTime();
const at = (y: number, m: number, d: number, h = 10, min = 0) => new Date(y, m, d, h, min).toISOString();

describe('times on the page', () => {
  it.each<[string, string]>([
    [new Date(NOW - 20_000).toISOString(), 'now'],
    [new Date(NOW - 5 * 60_000).toISOString(), '5 min ago'],
    [at(2026, 11, 14, 9, 5), '9:05 AM'],
    [at(2026, 11, 13, 18, 30), 'Sun 6:30 PM'],
    [at(2026, 11, 8, 8, 0), 'Tue 8:00 AM'],
    [at(2026, 11, 7, 8, 0), 'Dec 7'],
  ])('%s reads %s', (time, text) => {
    expect(timelineTime(time, NOW)).toBe(text);
  });

  it.each<[Partial<Task>, string]>([
    [{ created_by: ann, created_at: at(2026, 11, 14, 8) }, 'ABC-1 · made by you today'],
    [{ created_by: bob, created_at: at(2026, 11, 10) }, 'ABC-1 · made by Bob on Thursday'],
    [{ created_by: null, created_at: at(2026, 10, 30) }, 'ABC-1 · made by someone on Nov 30'],
  ])('made-by line %#', (fields, text) => {
    expect(madeByLine(aTask(1, fields), ann.id, NOW)).toBe(text);
  });
});

describe('side tray', () => {
  it.each<[string, Partial<Task>, string]>([
    ['claimed by the reader', { state: 'claimed', holder: ann }, 'dore'],
    ['ready for anyone', { state: 'ready' }, 'dore'],
    ['ready for the reader', { state: 'ready', assignee: ann }, 'dore'],
    ['ready for someone else', { state: 'ready', assignee: bob }, 'Only Bob Stone can claim it.'],
    ['claimed by another', { state: 'claimed', holder: bob }, 'Bob holds this task. A lease that is not renewed runs out and the task goes back to Ready.'],
    ['blocked', { state: 'blocked', holder: ann, blocked_on: bob }, 'A blocked task is held for a person. Its lease stops until they answer.'],
    ['waiting', { state: 'waiting' }, 'It becomes Ready by itself when everything it needs is completed.'],
    ['failed', { state: 'failed', holder: ann }, 'It is failed. Reopening puts it back on the board.'],
    ['cancelled', { state: 'cancelled' }, 'It is cancelled. Reopening puts it back on the board.'],
  ])('%s', (_, fields, expected) => {
    const tray = sideTray(aTask(1, fields), ann.id);
    expect(tray.kind === 'dore' ? 'dore' : tray.text).toBe(expected);
  });

  it('the footer says whether starting claims it', () => {
    expect(doreFooter(aTask(1, { state: 'claimed', holder: ann }), ann.id)).toBe('It starts on the task’s branch');
    expect(doreFooter(aTask(1, { state: 'ready' }), ann.id)).toBe('Starting claims it for you');
  });

  it('the prompt carries the description only when it is not blank', () => {
    expect(dorePrompt(aTask(3, { title: 'Fix it', description: '  \n' }))).toBe('Dore on ABC-3: Fix it');
    expect(dorePrompt(aTask(3, { title: 'Fix it', description: '- [ ] a' }))).toBe('Dore on ABC-3: Fix it\n\n- [ ] a');
  });
});

describe('blocked box and cards', () => {
  it('speaks to the person it is blocked on', () => {
    expect(blockedBox(aTask(1, { state: 'blocked', holder: bob, blocked_on: ann, block_reason: 'Keep them?' }), ann.id)).toEqual({
      heading: 'Waiting for your answer',
      asker: 'Bob asked',
      reason: 'Keep them?',
      after: 'Bob gets it back with a fresh lease.',
    });
    expect(blockedBox(aTask(1, { state: 'blocked', holder: ann, blocked_on: cy, block_reason: 'x' }), ann.id)).toMatchObject({ heading: 'Waiting for Cy Park', asker: 'you asked' });
    expect(blockedBox(aTask(1, { state: 'blocked', blocked_on: null }), ann.id)).toMatchObject({ heading: 'Waiting for a person', after: 'It goes back to Ready.' });
    expect(blockedBox(aTask(1, { state: 'claimed' }), ann.id)).toBeNull();
  });

  it('heads the question with who asked', () => {
    expect(questionHeading(aTask(1, { holder: bob }))).toBe('Bob Stone asked');
    expect(questionHeading(aTask(1))).toBe('The question');
  });

  it('shows a finished task’s note only when completed or failed', () => {
    expect(outcomeCard(aTask(1, { state: 'completed', outcome: 'Done', holder: bob }))).toEqual({ heading: 'What was done', name: 'Bob Stone', note: 'Done' });
    expect(outcomeCard(aTask(1, { state: 'failed', outcome: 'No' }))?.heading).toBe('Why it failed');
    expect(outcomeCard(aTask(1, { state: 'cancelled', outcome: 'x' }))).toBeNull();
    expect(outcomeCard(aTask(1, { state: 'completed', outcome: null }))).toBeNull();
  });
});

const session = (fields: Partial<SessionLike>): SessionLike => ({ id: 's1', owner: ann, agent: 'codex', agent_name: null, state: 'running', created_at: at(2026, 11, 14, 12), ...fields });

describe('sessions on the task', () => {
  it.each<[string, string, string]>([
    ['waiting_on_you', 'Waiting on you', 'acc'],
    ['running', 'Running', 'run'],
    ['failed', 'Failed', 'fail'],
    ['machine_offline', 'Offline', 'off'],
    ['idle', 'Your turn', 'acc'],
    ['ended', 'Ended', 'plain'],
  ])('%s reads %s', (state, text, tone) => {
    expect(sessionPill(session({ state }), ann.id)).toEqual({ text, tone });
  });

  it('a session waiting on someone else names them', () => {
    expect(sessionPill(session({ state: 'waiting_on_you', owner: bob }), ann.id).text).toBe('Waiting on Bob');
  });

  it.each<[SessionLike[], string]>([
    [[], 'when a session starts'],
    [[session({ branch: 'dore/fix', branch_state: 'open' })], 'dore/fix'],
    [[session({ branch: 'dore/fix', branch_state: 'discarded' })], 'dore/fix thrown away'],
    [[session({ branch: 'dore/a', branch_state: 'open' }), session({ branch: 'dore/b', branch_state: 'merged', base: 'main' })], 'merged into main'],
    [[session({ branch: 'dore/b', branch_state: 'merged', base: null })], 'merged into its base'],
  ])('branch line %#', (sessions, text) => {
    expect(branchLine(sessions)).toBe(text);
  });
});

describe('people and the timeline', () => {
  const message = (id: string, author: TaskMessage['author'], when: string, extra: Partial<TaskMessage> = {}): TaskMessage => ({ id, author, agent: null, bot: null, body: id, created_at: when, ...extra });

  it('names each person once: holder, assignee, blocked-on, authors, session owners', () => {
    const people = taskPeople(aTask(1, { holder: bob, assignee: bob, blocked_on: cy }), [message('m1', ann, at(2026, 11, 1)), message('m2', cy, at(2026, 11, 2))], [session({ owner: ann })]);
    expect(people.map((p) => p.id)).toEqual([bob.id, cy.id, ann.id]);
  });

  it('merges history, messages and open sessions by time', () => {
    const history = [
      { seq: 1, kind: 'task.created', actor: ann, payload: {}, created_at: at(2026, 11, 1) },
      { seq: 2, kind: 'task.claimed', actor: ann, payload: {}, created_at: at(2026, 11, 3) },
    ];
    const items = timeline(
      history,
      [message('m1', bob, at(2026, 11, 2))],
      [session({ id: 'live', created_at: at(2026, 11, 4) }), session({ id: 'done', state: 'ended', created_at: at(2026, 11, 2) })],
      [{ key: 'w9', at: at(2026, 11, 5), text: 'Codex fixed a failed check on #4' }],
    );
    const name = (i: (typeof items)[number]) => (i.kind === 'event' ? i.event.kind : i.kind === 'message' ? i.message.id : i.kind === 'session' ? i.session.id : i.watch.text);
    expect(items.map(name)).toEqual(['task.created', 'm1', 'task.claimed', 'live', 'Codex fixed a failed check on #4']);
  });

  it.each<[Partial<TaskMessage>, string]>([
    [{ author: ann }, 'You'],
    [{ author: bob }, 'Bob'],
    [{ author: bob, bot: 'Triage' }, 'Triage'],
    [{ author: bob, agent: 'Codex' }, 'Codex for Bob'],
    [{ author: ann, agent: 'Codex' }, 'Codex for you'],
  ])('message author %#', (fields, text) => {
    expect(messageAuthor(message('m', null, at(2026, 11, 1), fields), ann.id)).toBe(text);
  });
});

describe('pull-request watch lines', () => {
  it('a session waiting on its owner says on whom', () => {
    expect(waitingLine('Codex', session({ owner: ann }), ann.id)).toBe('Codex asks you before its next step. It waits on you.');
    expect(waitingLine('Codex', session({ owner: bob }), ann.id)).toBe('Codex asks Bob before its next step. It waits on them.');
  });

  it.each<[Record<string, unknown>, string | null]>([
    [{ what: 'fixing_check', number: 4 }, 'Codex fixed a failed check on #4'],
    [{ what: 'fixing_conflict', number: 4 }, 'Codex merged the base into #4 to fix its conflicts'],
    [{ what: 'fixing_review', number: 4, reviewer: bob }, 'Codex answered Bob Stone’s review on #4'],
    [{ what: 'fixing_review', number: 4 }, 'Codex answered a review on #4'],
    [{ what: 'merged', number: 4, by: ann }, 'You merged #4, and the session ended'],
    [{ what: 'merged', number: 4, by: cy }, 'Cy Park merged #4, and the session ended'],
    [{ what: 'merged', number: 4 }, '#4 merged, and the session ended'],
    [{ what: 'watching', number: 4 }, null],
    [{ what: 'asked', number: 4 }, null],
  ])('%j', (payload, text) => {
    expect(watchLine(payload, 'Codex', ann.id)).toBe(text);
  });
});

describe('comments and files', () => {
  it('mentions members by display or first name, each once', () => {
    const people = [ann, bob, cy];
    expect(mentionIds('@Bob Stone and @bob, please; cc @Cy', people)).toEqual([bob.id, cy.id]);
    expect(mentionIds('mail bob@Bob.com or @Bobby', people)).toEqual([]);
  });

  it('finds the files a description embeds', () => {
    const id = '0f8fad5b-d9cb-469f-a165-70867728950e';
    expect(embeddedFileIds(`Look: ![shot.png](dovrel-file:${id} "320") and ![x](https://a/b.png)`)).toEqual(new Set([id]));
  });
});
