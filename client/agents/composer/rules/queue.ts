// The composer's sending rules as a pure state machine: Enter sends while idle and queues while
// the agent works; one message waits at most; "Send now" stops the turn and the message goes once
// the session is idle, at most once per entry into idle, and back into the queue if that fails.
import { isActive } from '../../sessions/model/index.ts';
import type { ComposerAttachment } from './attachments.ts';

export interface Outgoing {
  text: string;
  attachments: ComposerAttachment[];
}

export interface ComposerState {
  sessionState: string;
  queued: Outgoing | null;
  /** What is being sent now: the box, or the queued message. */
  sending: { from: 'box' | 'queue'; message: Outgoing } | null;
  /** "Send now" was pressed for the queued message (its button is disabled). */
  sendNow: boolean;
  /** Entries into `idle` so far, and the entry in which the queue was last sent. */
  idleEntries: number;
  queueSentIn: number;
}

export type ComposerEffect =
  | { type: 'prompt'; message: Outgoing; from: 'box' | 'queue' }
  | { type: 'cancel' }
  | { type: 'clearBox' }
  | { type: 'fillBox'; message: Outgoing };

export interface ComposerStep {
  state: ComposerState;
  effects: ComposerEffect[];
}

export function initialComposer(sessionState: string): ComposerState {
  return { sessionState, queued: null, sending: null, sendNow: false, idleEntries: sessionState === 'idle' ? 1 : 0, queueSentIn: 0 };
}

export const isEmptyMessage = (m: Outgoing): boolean => m.text.trim() === '' && m.attachments.length === 0;

/** The queued message goes when the session is idle, nothing is in flight, and not yet in this idle spell. */
function sendQueued(state: ComposerState): ComposerStep {
  if (state.sessionState !== 'idle' || !state.queued || state.sending || state.queueSentIn === state.idleEntries) {
    return { state, effects: [] };
  }
  const message = state.queued;
  return {
    state: { ...state, queued: null, sendNow: false, sending: { from: 'queue', message }, queueSentIn: state.idleEntries },
    effects: [{ type: 'prompt', message, from: 'queue' }],
  };
}

/** Enter (or Ctrl/Cmd+Enter with `stopTurn`) on the box's contents. */
export function pressEnter(state: ComposerState, box: Outgoing, stopTurn = false): ComposerStep {
  if (isEmptyMessage(box)) return { state, effects: [] };
  if (state.sessionState === 'idle') {
    if (state.sending) return { state, effects: [] };
    return { state: { ...state, sending: { from: 'box', message: box } }, effects: [{ type: 'prompt', message: box, from: 'box' }] };
  }
  if (isActive(state.sessionState)) {
    const effects: ComposerEffect[] = [{ type: 'clearBox' }];
    if (stopTurn) effects.push({ type: 'cancel' });
    return { state: { ...state, queued: box, sendNow: stopTurn }, effects };
  }
  // Offline, ended or failed: nothing is sent.
  return { state, effects: [] };
}

/** The session record's state changed (from the stream). */
export function sessionStateChanged(state: ComposerState, next: string): ComposerStep {
  if (next === state.sessionState) return { state, effects: [] };
  const entered = next === 'idle';
  return sendQueued({ ...state, sessionState: next, idleEntries: state.idleEntries + (entered ? 1 : 0) });
}

/** The answer to a `prompt` call. A failed box send keeps the box; a failed queued send queues it again. */
export function sendFinished(state: ComposerState, ok: boolean): ComposerStep {
  const sent = state.sending;
  if (!sent) return { state, effects: [] };
  const effects: ComposerEffect[] = [];
  let next: ComposerState = { ...state, sending: null };
  if (sent.from === 'box' && ok) effects.push({ type: 'clearBox' });
  // A message queued while this one was in flight is newer and stays, as a second queuing would.
  if (sent.from === 'queue' && !ok && !next.queued) next = { ...next, queued: sent.message };
  const after = sendQueued(next);
  return { state: after.state, effects: [...effects, ...after.effects] };
}

/** "Send now": stops the turn once; the message goes as soon as the session is idle. */
export function pressSendNow(state: ComposerState): ComposerStep {
  if (!state.queued || state.sendNow) return { state, effects: [] };
  if (state.sessionState === 'idle' && !state.sending) {
    // Already idle: there is no turn to stop, so the message goes at once.
    const message = state.queued;
    return {
      state: { ...state, queued: null, sending: { from: 'queue', message }, queueSentIn: state.idleEntries },
      effects: [{ type: 'prompt', message, from: 'queue' }],
    };
  }
  return { state: { ...state, sendNow: true }, effects: [{ type: 'cancel' }] };
}

/** A failed `cancel` from "Send now" lets the person press it again. */
export function sendNowFailed(state: ComposerState): ComposerState {
  return { ...state, sendNow: false };
}

/** "Edit": the queued text and attachments go back into the box. */
export function editQueued(state: ComposerState): ComposerStep {
  if (!state.queued) return { state, effects: [] };
  return { state: { ...state, queued: null, sendNow: false }, effects: [{ type: 'fillBox', message: state.queued }] };
}

export function removeQueued(state: ComposerState): ComposerState {
  return { ...state, queued: null, sendNow: false };
}

/** The send button: only while idle, with something to send and nothing in flight. */
export function canSend(state: ComposerState, box: Outgoing): boolean {
  return state.sessionState === 'idle' && !isEmptyMessage(box) && !state.sending;
}

/** While the agent works and the box is empty, "Stop" takes the send button's place. */
export function showsStop(state: ComposerState, box: Outgoing): boolean {
  return isActive(state.sessionState) && isEmptyMessage(box);
}

export const SEND_FAILED = 'Could not send that.';
export const STOP_FAILED = 'Could not stop the turn.';

export function composerPlaceholder(sessionState: string, mac: boolean): string {
  if (sessionState === 'failed') return 'This session stopped with an error';
  if (sessionState === 'machine_offline') return 'The machine is offline';
  if (sessionState === 'running' || sessionState === 'starting') {
    return `Queue your next message. ${mac ? 'Cmd' : 'Ctrl'}+Enter sends it now`;
  }
  return 'Reply, or ask for something else. @ for files and tasks, / for commands';
}

export type KeyAction = 'send' | 'send-and-stop' | 'newline' | null;

/**
 * What a key in the box does: Enter sends (or queues), Ctrl+Enter (Cmd+Enter on a Mac) also stops
 * the turn, Shift+Enter and Enter while an input method composes insert a line break.
 */
export function boxKey(key: { key: string; shift: boolean; ctrl: boolean; meta: boolean; composing: boolean }, mac: boolean): KeyAction {
  if (key.key !== 'Enter') return null;
  if (key.shift || key.composing) return 'newline';
  if (mac ? key.meta : key.ctrl) return 'send-and-stop';
  return 'send';
}
