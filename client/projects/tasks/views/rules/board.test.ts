import { describe, expect, it } from 'vitest';
import { aTask, NOW } from './fixtures.ts';
import { boardColumns, type ColumnId, dropResult, type DropResult } from './board.ts';
import type { TaskState } from './task-record.ts';

describe('dropping a card on a column', () => {
  const K = 'NW-7';
  const cases: [ColumnId, TaskState, DropResult][] = [
    ['waiting', 'ready', { kind: 'refused', note: `A task waits only on other tasks. Open ${K} to say what it needs.` }],
    ['waiting', 'completed', { kind: 'refused', note: `A task waits only on other tasks. Open ${K} to say what it needs.` }],
    ['ready', 'completed', { kind: 'action', action: 'reopen' }],
    ['ready', 'cancelled', { kind: 'action', action: 'reopen' }],
    ['claimed', 'failed', { kind: 'refused', note: `Reopen ${K} first: drop it on Ready.` }],
    ['blocked', 'completed', { kind: 'refused', note: `Reopen ${K} first: drop it on Ready.` }],
    ['claimed', 'blocked', { kind: 'dialog', dialog: 'unblock' }],
    ['claimed', 'ready', { kind: 'action', action: 'claim' }],
    ['claimed', 'waiting', { kind: 'refused', note: `${K} is waiting on other tasks, so it cannot be claimed yet.` }],
    ['ready', 'claimed', { kind: 'action', action: 'release' }],
    ['ready', 'blocked', { kind: 'refused', note: `${K} is blocked. Answer it first: drop it on Claimed.` }],
    ['ready', 'waiting', { kind: 'refused', note: `${K} becomes ready when the tasks it needs are done.` }],
    ['blocked', 'ready', { kind: 'dialog', dialog: 'block' }],
    ['blocked', 'claimed', { kind: 'dialog', dialog: 'block' }],
    ['blocked', 'waiting', { kind: 'refused', note: 'Only a ready or claimed task can be blocked.' }],
    ['finished', 'claimed', { kind: 'dialog', dialog: 'complete' }],
    ['finished', 'ready', { kind: 'refused', note: `Claim ${K} first. Only a claimed task can be finished.` }],
    ['finished', 'waiting', { kind: 'refused', note: `Claim ${K} first. Only a claimed task can be finished.` }],
    ['finished', 'blocked', { kind: 'refused', note: `Claim ${K} first. Only a claimed task can be finished.` }],
    ['finished', 'failed', { kind: 'none' }],
    ['ready', 'ready', { kind: 'none' }],
  ];
  it.each(cases)('on %s from %s', (target, state, expected) => {
    expect(dropResult({ key: K, state }, target)).toEqual(expected);
  });
});

describe('board columns', () => {
  it('shows five finished cards and counts the rest by the finished option', () => {
    const done = Array.from({ length: 6 }, (_, i) => aTask({ number: i + 1, state: 'completed' }));
    const week = boardColumns(done, { finished: 'week' });
    expect(week.map((c) => c.name)).toEqual(['Waiting', 'Ready', 'Claimed', 'Blocked', 'Finished']);
    const finished = week[4]!;
    expect(finished.cards.map((t) => t.number)).toEqual([1, 2, 3, 4, 5]);
    expect(finished.more).toBe('1 more this week');
    expect(finished.hint).toBe('this week');
    expect(boardColumns(done, { finished: 'all' })[4]!.more).toBe('1 more');
    expect(boardColumns(done, { finished: 'month' })[4]!.hint).toBe('this month');
  });

  it('puts each state in its column, finished ones together, and keeps the given order', () => {
    const states: TaskState[] = ['blocked', 'failed', 'ready', 'waiting', 'cancelled', 'claimed', 'ready'];
    const tasks = states.map((state, i) => aTask({ number: i + 1, state, updated_at: new Date(NOW - i).toISOString() }));
    const cols = boardColumns(tasks, { finished: 'week' });
    expect(Object.fromEntries(cols.map((c) => [c.id, c.tasks.map((t) => t.number)]))).toEqual({
      waiting: [4],
      ready: [3, 7],
      claimed: [6],
      blocked: [1],
      finished: [2, 5],
    });
  });
});
