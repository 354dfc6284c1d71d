// The board's five columns and what dropping a card on another column asks for.
import type { TaskDisplay } from '../../../../core/prefs/preferences.ts';
import { finishedHint } from './grouping.ts';
import { type BoardTask, isFinished, type TaskState } from './task-record.ts';

export type ColumnId = 'waiting' | 'ready' | 'claimed' | 'blocked' | 'finished';

export interface BoardColumn {
  id: ColumnId;
  name: string;
  hint: string;
  /** Every task of the column, in order. */
  tasks: BoardTask[];
  /** The cards drawn: at most five in Finished. */
  cards: BoardTask[];
  /** "<n> more this week", for Finished beyond five; empty otherwise. */
  more: string;
}

export const FINISHED_CARDS = 5;

export const columnOf = (state: TaskState): ColumnId => (isFinished(state) ? 'finished' : (state as ColumnId));

/** The columns of the shown tasks, each in the given order. */
export function boardColumns(tasks: readonly BoardTask[], display: Pick<TaskDisplay, 'finished'>): BoardColumn[] {
  const make = (id: ColumnId, name: string, hint: string): BoardColumn => ({ id, name, hint, tasks: [], cards: [], more: '' });
  const columns: BoardColumn[] = [
    make('waiting', 'Waiting', 'on other tasks'),
    make('ready', 'Ready', 'anyone can claim'),
    make('claimed', 'Claimed', 'held for a person'),
    make('blocked', 'Blocked', 'held by a person'),
    make('finished', 'Finished', finishedHint(display.finished)),
  ];
  const byId = new Map(columns.map((c) => [c.id, c]));
  for (const t of tasks) byId.get(columnOf(t.state))?.tasks.push(t);
  for (const c of columns) {
    const limit = c.id === 'finished' ? FINISHED_CARDS : Infinity;
    c.cards = c.tasks.slice(0, limit);
    const rest = c.tasks.length - c.cards.length;
    if (rest > 0) c.more = display.finished === 'all' ? `${rest} more` : `${rest} more ${finishedHint(display.finished)}`;
  }
  return columns;
}

export type DropResult =
  | { kind: 'none' }
  | { kind: 'action'; action: 'claim' | 'release' | 'reopen' }
  | { kind: 'dialog'; dialog: 'unblock' | 'block' | 'complete' }
  | { kind: 'refused'; note: string };

/** What a drop of the task on the column asks for; nothing when it is the card's own column. */
export function dropResult(task: Pick<BoardTask, 'state' | 'key'>, target: ColumnId): DropResult {
  const from = columnOf(task.state);
  if (from === target) return { kind: 'none' };
  const key = task.key;
  const refused = (note: string): DropResult => ({ kind: 'refused', note });
  if (target === 'waiting') return refused(`A task waits only on other tasks. Open ${key} to say what it needs.`);
  if (from === 'finished') return target === 'ready' ? { kind: 'action', action: 'reopen' } : refused(`Reopen ${key} first: drop it on Ready.`);
  switch (target) {
    case 'claimed':
      if (task.state === 'blocked') return { kind: 'dialog', dialog: 'unblock' };
      if (task.state === 'ready') return { kind: 'action', action: 'claim' };
      return refused(`${key} is waiting on other tasks, so it cannot be claimed yet.`);
    case 'ready':
      if (task.state === 'claimed') return { kind: 'action', action: 'release' };
      if (task.state === 'blocked') return refused(`${key} is blocked. Answer it first: drop it on Claimed.`);
      return refused(`${key} becomes ready when the tasks it needs are done.`);
    case 'blocked':
      if (task.state === 'ready' || task.state === 'claimed') return { kind: 'dialog', dialog: 'block' };
      return refused('Only a ready or claimed task can be blocked.');
    case 'finished':
      if (task.state === 'claimed') return { kind: 'dialog', dialog: 'complete' };
      return refused(`Claim ${key} first. Only a claimed task can be finished.`);
  }
}

export const MOVE_FAILED = 'That move did not work.';
export const NOTE_MS = 4500;
