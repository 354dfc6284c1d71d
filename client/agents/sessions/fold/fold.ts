// The session fold: turns the ordered session events into what the page shows. It is incremental:
// `applyEvent` folds one more event into the state in time independent of the session's length,
// so a long session stays fluent while it streams. The state is the reading itself; the fold
// mutates it in place and raises `version` (and the changed item's `rev`) on every change.
import { applyBrowserEvent } from './browser.ts';
import {
  addStep,
  closeOpenSteps,
  createFold,
  currentAgent,
  flush,
  isChecklistTool,
  isSecretsCommand,
  newStep,
  noteStatus,
  pushItem,
  settleFinished,
  isFinishedStatus,
  placeCard,
  touch,
  touchCard,
  type FoldState,
} from './fold-state.ts';
import { foldRecord } from './records.ts';
import { applySettingsEvent } from './settings.ts';
import type { Ask, SessionEvent, Step, StoppedItem } from './types.ts';
import { isObject, num, objects, optStr, readDiffs, readLocations, readOptions, str, type Fields } from './wire.ts';

export { createFold, isChecklistTool, isSecretsCommand, type FoldState } from './fold-state.ts';

/** Folds a whole list of events. */
export function foldEvents(events: readonly SessionEvent[]): FoldState {
  const state = createFold();
  for (const event of events) applyEvent(state, event);
  return state;
}

/**
 * Folds one more event in, unless its seq is not above the last one held (a duplicate after a
 * reconnection). Returns whether the event was taken.
 */
export function appendEvent(state: FoldState, event: SessionEvent): boolean {
  if (typeof event.seq !== 'number' || event.seq <= state.lastSeq) return false;
  applyEvent(state, event);
  return true;
}

/** Applies one event. The state is changed in place and returned. */
export function applyEvent(state: FoldState, event: SessionEvent): FoldState {
  const update = isObject(event.update) ? event.update : null;
  const type = update ? str(update.type) : '';
  const at = str(event.created_at);
  const seq = typeof event.seq === 'number' ? event.seq : state.lastSeq;
  if (seq > state.lastSeq) state.lastSeq = seq;
  state.version++;
  if (update) foldUpdate(state, type, update, seq, at);
  state.work.previousType = type;
  if (state.finished) settleFinished(state, at);
  return state;
}

function foldUpdate(state: FoldState, type: string, u: Fields, seq: number, at: string): void {
  const work = state.work;
  switch (type) {
    case 'prompt': {
      closeOpenSteps(state, at);
      flush(state);
      const text = str(u.text);
      if (state.firstPrompt === null) state.firstPrompt = text;
      state.followUps = [];
      const attached = objects(u.attached).map((a) => ({ kind: str(a.kind), name: str(a.name) }));
      pushItem(state, { type: 'prompt', seq, rev: 0, text, attached, at });
      work.current = null;
      return;
    }
    case 'agent_text': {
      // An empty chunk says nothing; it must not open an empty message.
      if (str(u.text) === '') return;
      const item = currentAgent(state, seq, at);
      const last = item.parts[item.parts.length - 1];
      if (last && last.kind === 'text') last.text += str(u.text);
      else item.parts.push({ kind: 'text', text: str(u.text), at });
      return;
    }
    case 'agent_thought': {
      if (str(u.text) === '') return;
      const item = currentAgent(state, seq, at);
      const last = item.parts[item.parts.length - 1];
      const lastStep = last && last.kind === 'steps' ? last.steps[last.steps.length - 1] : undefined;
      if (work.previousType === 'agent_thought' && lastStep && lastStep.kind === 'think') {
        lastStep.output = (lastStep.output ?? '') + str(u.text);
      } else {
        const step = newStep(`think-${seq}`, 'think', '', 'completed', at);
        step.output = str(u.text);
        step.endedAt = at;
        addStep(state, step, seq, at);
      }
      return;
    }
    case 'tool_call': {
      const title = str(u.title);
      if (isChecklistTool(title)) return;
      const known = work.steps.get(str(u.id));
      if (known && !isFinishedStatus(known.step.status)) {
        // The same call again while it is open: it is that step, told again, not a second one.
        const step = known.step;
        if (title) step.title = title;
        if (str(u.kind)) step.kind = str(u.kind);
        if (typeof u.status === 'string') step.status = u.status;
        if (typeof u.target === 'string') step.target = u.target;
        const locations = readLocations(u.locations);
        if (locations.length > 0) step.locations = locations;
        if (isFinishedStatus(step.status)) step.endedAt = at;
        noteStatus(state, step, known.item);
        touch(state, known.item);
        return;
      }
      const step = newStep(str(u.id), str(u.kind), title, str(u.status, 'pending'), at);
      step.target = optStr(u.target);
      step.locations = readLocations(u.locations);
      if (isFinishedStatus(step.status)) step.endedAt = at;
      if (step.kind === 'execute' || isSecretsCommand(title)) state.commands.push(step);
      const item = addStep(state, step, seq, at);
      work.steps.set(step.id, { step, item });
      noteStatus(state, step, item);
      return;
    }
    case 'tool_update': {
      // An update for a step never announced changes nothing, and opens no message.
      const known = work.steps.get(str(u.id));
      if (!known) return;
      if (work.current) currentAgent(state, seq, at);
      const step = known.step;
      if (typeof u.status === 'string') step.status = u.status;
      if (typeof u.title === 'string') step.title = u.title;
      if (u.output !== null && u.output !== undefined) step.output = str(u.output);
      if (typeof u.target === 'string') step.target = u.target;
      const locations = readLocations(u.locations);
      if (locations.length > 0) step.locations = locations;
      const diffs = readDiffs(u.diffs);
      if (diffs.length > 0) step.diffs = diffs;
      const exit = num(u.exit_code);
      if (exit !== null) step.exitCode = exit;
      if (isFinishedStatus(step.status)) step.endedAt = at;
      noteStatus(state, step, known.item);
      touch(state, known.item);
      return;
    }
    case 'plan': {
      const entries = objects(u.entries).map((e) => ({ content: str(e.content), status: str(e.status) }));
      for (const e of entries) if (e.status === 'completed' && !(e.content in work.doneAt)) work.doneAt[e.content] = at;
      state.checklist = entries.length > 0 ? { entries, doneAt: { ...work.doneAt } } : null;
      return;
    }
    case 'permission_request': {
      const ask: Ask = {
        requestId: str(u.request_id),
        title: str(u.title),
        options: readOptions(u.options),
        diffs: readDiffs(u.diffs),
        askedAt: at,
      };
      work.asks.set(ask.requestId, ask);
      work.openAsks.add(ask);
      const named = work.steps.get(str(u.tool_call_id));
      // A thinking step is not drawn as a row, so an ask on it goes where it is seen.
      if (named && named.step.kind !== 'think') {
        named.step.ask = ask;
        placeCard(state, ask, named.item);
        touch(state, named.item);
        return;
      }
      // An unknown step: the last step the agent took in this message, past any text since.
      const item = currentAgent(state, seq, at);
      placeCard(state, ask, item);
      for (let p = item.parts.length - 1; p >= 0; p--) {
        const part = item.parts[p];
        if (part.kind !== 'steps') continue;
        for (let i = part.steps.length - 1; i >= 0; i--) {
          if (part.steps[i].kind !== 'think') {
            part.steps[i].ask = ask;
            return;
          }
        }
      }
      item.parts.push({ kind: 'ask', ask });
      return;
    }
    case 'permission_resolved': {
      const ask = work.asks.get(str(u.request_id));
      if (!ask) return;
      ask.answer = optStr(u.option_id);
      ask.answeredAt = at;
      work.openAsks.delete(ask);
      touchCard(state, ask);
      const command = state.commands[state.commands.length - 1];
      if (command && command.status !== 'completed' && command.status !== 'failed') {
        command.startedAt = at;
        const held = work.steps.get(command.id);
        if (held) touch(state, held.item);
      }
      return;
    }
    case 'error':
      currentAgent(state, seq, at).parts.push({ kind: 'error', message: str(u.message), at });
      return;
    case 'stopped': {
      closeOpenSteps(state, at);
      if (work.stopped) return;
      const item: StoppedItem = { type: 'stopped', seq, rev: 0 };
      state.items.push(item);
      touch(state, item);
      work.stopped = item;
      return;
    }
    case 'renamed':
      pushItem(state, { type: 'renamed', seq, rev: 0, from: str(u.from) });
      return;
    case 'pull_request': {
      const news = isObject(u.news) ? { ...u.news, what: str(u.news.what) } : { what: '' };
      if (news.what === 'carried_on') {
        state.carriedOn = true;
        return;
      }
      if (news.what === 'watching') return;
      flush(state);
      pushItem(state, { type: 'pull', seq, rev: 0, at, number: num(u.number) ?? 0, news });
      work.current = null;
      return;
    }
    case 'tab_asked':
    case 'tab_answered':
    case 'tab_step':
    case 'tab_shared':
    case 'tab_released':
      applyBrowserEvent(work.browser, type, u, seq, at, {
        agent: () => currentAgent(state, seq, at),
        addStep: (step) => addStep(state, step, seq, at),
        touch: (item) => touch(state, item),
      });
      state.browser = work.browser.record;
      return;
    case 'state': {
      const next = str(u.state);
      if (next === 'failed' || next === 'ended') {
        state.finished = true;
        closeOpenSteps(state, at);
      }
      if (next === 'failed') {
        state.failure = optStr(u.detail);
        state.failureAt = at;
      }
      return;
    }
    default:
      if (!foldRecord(state, type, u, seq, at)) applySettingsEvent(state.settings, type, u);
  }
}

/**
 * The record's state counts too: a session the server reports ended or failed is finished even
 * when its events never carried that state.
 */
export function applyRecordState(state: FoldState, recordState: string): FoldState {
  if ((recordState === 'ended' || recordState === 'failed') && !state.finished) {
    state.version++;
    state.finished = true;
    settleFinished(state, state.items.length > 0 ? lastTime(state) : null);
  }
  return state;
}

function lastTime(state: FoldState): string | null {
  const last = state.items[state.items.length - 1];
  return last && last.type === 'agent' ? last.to : null;
}

/** The last `count` non-thinking steps of the session, oldest first (the home rows unfold them). */
export function lastSteps(state: FoldState, count: number): Step[] {
  const out: Step[] = [];
  for (let i = state.items.length - 1; i >= 0 && out.length < count; i--) {
    const item = state.items[i];
    if (item.type !== 'agent') continue;
    for (let p = item.parts.length - 1; p >= 0 && out.length < count; p--) {
      const part = item.parts[p];
      if (part.kind !== 'steps') continue;
      for (let s = part.steps.length - 1; s >= 0 && out.length < count; s--) {
        if (part.steps[s].kind !== 'think') out.push(part.steps[s]);
      }
    }
  }
  return out.reverse();
}
