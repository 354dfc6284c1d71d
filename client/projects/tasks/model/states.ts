// The seven task states and how each is written and drawn.
import type { Task, TaskState } from './task.ts';

export type PillTone = 'plain' | 'run' | 'acc' | 'warn' | 'fail';
export type StateIcon = 'clock' | 'circle' | 'load' | 'help' | 'okc' | 'x' | 'minus';
export type Tint = 'blue' | 'amber' | 'green' | 'red' | null;

export interface StateInfo {
  word: string;
  /** The word on small pills. */
  short: string;
  /** The word in filters. */
  filter: string;
  tone: PillTone;
  /** Tone on small pills. */
  smallTone: PillTone;
  icon: StateIcon;
  tint: Tint;
}

export const STATE_INFO: Record<TaskState, StateInfo> = {
  waiting: { word: 'Waiting', short: 'Waiting', filter: 'Waiting', tone: 'plain', smallTone: 'plain', icon: 'clock', tint: null },
  ready: { word: 'Ready', short: 'Ready', filter: 'Ready', tone: 'plain', smallTone: 'plain', icon: 'circle', tint: null },
  claimed: { word: 'Claimed', short: 'Claimed', filter: 'Claimed', tone: 'run', smallTone: 'run', icon: 'load', tint: 'blue' },
  blocked: { word: 'Blocked', short: 'Blocked', filter: 'Blocked', tone: 'acc', smallTone: 'warn', icon: 'help', tint: 'amber' },
  completed: { word: 'Completed', short: 'Done', filter: 'Finished', tone: 'plain', smallTone: 'plain', icon: 'okc', tint: 'green' },
  failed: { word: 'Failed', short: 'Failed', filter: 'Failed', tone: 'fail', smallTone: 'fail', icon: 'x', tint: 'red' },
  cancelled: { word: 'Cancelled', short: 'Cancelled', filter: 'Cancelled', tone: 'plain', smallTone: 'plain', icon: 'minus', tint: null },
};

export function isFinished(state: TaskState): boolean {
  return state === 'completed' || state === 'failed' || state === 'cancelled';
}

const held = (task: Pick<Task, 'state'>): boolean => task.state === 'claimed' || task.state === 'blocked';

/** The reader holds the task and it is claimed or blocked. */
export function isMine(task: Pick<Task, 'state' | 'holder'>, readerId: string | null): boolean {
  return held(task) && readerId !== null && task.holder?.id === readerId;
}

/** Someone other than the reader holds the task and it is claimed or blocked. */
export function isHeldByAnother(task: Pick<Task, 'state' | 'holder'>, readerId: string | null): boolean {
  return held(task) && task.holder !== null && task.holder.id !== readerId;
}

/** Words, labels, due date, needs and assignment may be changed: not finished and not held by another. */
export function isEditable(task: Pick<Task, 'state' | 'holder'>, readerId: string | null): boolean {
  return !isFinished(task.state) && !isHeldByAnother(task, readerId);
}

/** A ready or waiting task for someone other than the reader. */
export function isForSomeoneElse(task: Pick<Task, 'assignee'>, readerId: string | null): boolean {
  return task.assignee !== null && task.assignee.id !== readerId;
}
