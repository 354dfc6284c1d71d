// The seven session states: labels, tones, row texts and sentences, and the predicates built on them.
// The client never computes a state; it only maps the server's.
import { firstName } from '../../../core/format/index.ts';
import type { SessionState, StateSource } from './types.ts';

export type Tone = 'run' | 'acc' | 'plain' | 'info' | 'warn' | 'fail' | 'off';

interface StateInfo {
  label: string;
  tone: Tone;
  listTone: Tone;
  sentence: string;
}

const STATES: Record<SessionState, StateInfo> = {
  starting: { label: 'Starting', tone: 'run', listTone: 'run', sentence: 'is starting' },
  running: { label: 'Running', tone: 'run', listTone: 'run', sentence: 'is running' },
  waiting_on_you: { label: 'Waiting on you', tone: 'acc', listTone: 'acc', sentence: 'is waiting on its owner' },
  idle: { label: 'Idle', tone: 'plain', listTone: 'info', sentence: 'is idle' },
  machine_offline: { label: 'Machine offline', tone: 'warn', listTone: 'warn', sentence: 'is paused: its machine is offline' },
  failed: { label: 'Failed', tone: 'fail', listTone: 'fail', sentence: 'stopped with an error' },
  ended: { label: 'Ended', tone: 'off', listTone: 'off', sentence: 'ended' },
};

export const SESSION_STATES = Object.keys(STATES) as SessionState[];

export function isKnownState(state: string): state is SessionState {
  return Object.prototype.hasOwnProperty.call(STATES, state);
}

/** Any unknown state shows as ended. */
function info(state: string): StateInfo {
  return isKnownState(state) ? STATES[state] : STATES.ended;
}

export const stateLabel = (state: string): string => info(state).label;
export const stateTone = (state: string): Tone => info(state).tone;
/** The dot tone of list rows: idle reads "info" there. */
export const stateListTone = (state: string): Tone => info(state).listTone;
/** The sentence of activity lines: "is running", "ended" ... */
export const stateSentence = (state: string): string => info(state).sentence;

/** Neither ended nor failed; an unknown state counts as live. */
export const isLive = (state: string): boolean => state !== 'ended' && state !== 'failed';
export const isWorking = (state: string): boolean => state === 'starting' || state === 'running';
export const isActive = (state: string): boolean => isWorking(state) || state === 'waiting_on_you';

/** Whole minutes since the start, at least 1: "<N> min" under an hour, else "<N> h". */
export function rowAge(createdAt: string, now: number): string {
  const minutes = Math.max(1, Math.floor((now - Date.parse(createdAt)) / 60000));
  return minutes < 60 ? `${minutes} min` : `${Math.floor(minutes / 60)} h`;
}

/**
 * The list-row text of a state. `meId` is the reader; pass null to write it as if the reader were
 * someone else (placeholder rows).
 */
export function rowText(source: StateSource, meId: string | null, now: number): string {
  const mine = meId !== null && source.owner.id === meId;
  const name = firstName(source.owner.display_name);
  switch (isKnownState(source.state) ? source.state : 'ended') {
    case 'starting':
    case 'running':
      return `Running, ${rowAge(source.created_at, now)}`;
    case 'waiting_on_you':
      return mine ? 'Waiting on you' : `Waiting on ${name}`;
    case 'idle':
      return mine ? 'Your turn' : `${name}\u2019s turn`;
    case 'machine_offline':
      return 'Machine offline';
    case 'failed':
      return 'Failed';
    default:
      if (source.reported) return 'Report posted';
      if (source.asked_from) return 'From the browser';
      return 'Ended';
  }
}

export type FilterBucket = 'running' | 'waiting' | 'ended';

export const FILTER_BUCKETS: readonly { value: FilterBucket; label: string }[] = [
  { value: 'running', label: 'Running' },
  { value: 'waiting', label: 'Waiting on you' },
  { value: 'ended', label: 'Ended or posted' },
];

export function filterBucket(state: string): FilterBucket {
  if (state === 'waiting_on_you') return 'waiting';
  return isLive(state) ? 'running' : 'ended';
}

export type StateGroup = 'waiting' | 'running' | 'turn' | 'reported' | 'ended' | 'failed';

export const STATE_GROUPS: readonly { key: StateGroup; label: string; dot: Tone }[] = [
  { key: 'waiting', label: 'Waiting on someone', dot: 'acc' },
  { key: 'running', label: 'Running', dot: 'run' },
  { key: 'turn', label: 'Their turn', dot: 'info' },
  { key: 'reported', label: 'Report posted', dot: 'off' },
  { key: 'ended', label: 'Ended', dot: 'off' },
  { key: 'failed', label: 'Failed or offline', dot: 'fail' },
];

/**
 * The groups a session falls in, in group order. A failed session with a posted report is in two;
 * an unknown state, shown as ended, groups as ended.
 */
export function stateGroups(state: string, reported: boolean): StateGroup[] {
  const groups: StateGroup[] = [];
  const shown = isKnownState(state) ? state : 'ended';
  if (shown === 'waiting_on_you') groups.push('waiting');
  if (shown === 'starting' || shown === 'running') groups.push('running');
  if (shown === 'idle') groups.push('turn');
  if ((shown === 'ended' || shown === 'failed') && reported) groups.push('reported');
  if (shown === 'ended' && !reported) groups.push('ended');
  if (shown === 'failed' || shown === 'machine_offline') groups.push('failed');
  return groups;
}

export type TaskLiveState = 'private' | 'running' | 'offline' | 'waiting_on_you' | 'idle';

/** The state a claimed task shows for its session. */
export function taskLiveState(state: string, isPlaceholder: boolean): TaskLiveState {
  if (isPlaceholder) return 'private';
  if (isWorking(state)) return 'running';
  if (state === 'machine_offline') return 'offline';
  if (state === 'waiting_on_you') return 'waiting_on_you';
  return 'idle';
}
