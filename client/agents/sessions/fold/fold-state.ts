// The fold's state and the small moves every event handler shares: appending items, the current
// agent item, adding steps, and marking what changed.
import { createBrowserState, type BrowserState } from './browser.ts';
import { emptySettings } from './settings.ts';
import type { AgentItem, AgentSettings, Ask, BranchChanges, Checklist, Item, Part, Proposal, SecretRequest, Step, StoppedItem } from './types.ts';

export interface FoldState {
  /** Raised on every change; a view re-renders when it moves. */
  version: number;
  /** The seq of the last event folded in (0 before any). */
  lastSeq: number;
  items: Item[];
  changes: BranchChanges | null;
  /** Command steps in order. */
  commands: Step[];
  failure: string | null;
  failureAt: string | null;
  firstPrompt: string | null;
  secrets: SecretRequest[];
  checklist: Checklist | null;
  browser: BrowserState['record'];
  carriedOn: boolean;
  followUps: string[];
  finished: boolean;
  settings: AgentSettings;
  /** Working memory of the fold; views do not read it. */
  work: FoldWork;
}

export interface FoldWork {
  current: AgentItem | null;
  stopped: StoppedItem | null;
  previousType: string | null;
  steps: Map<string, { step: Step; item: AgentItem }>;
  /** Steps not yet completed or failed; a turn's end closes them. */
  open: Map<Step, AgentItem>;
  asks: Map<string, Ask>;
  openAsks: Set<Ask>;
  proposals: Map<string, Proposal>;
  secretRequests: Map<string, SecretRequest>;
  coords: Map<string, Extract<Part, { kind: 'coord' }>>;
  draft: { part: Extract<Part, { kind: 'report' }>; item: AgentItem } | null;
  reportPosted: boolean;
  doneAt: Record<string, string>;
  browser: BrowserState;
  /** The message each answerable card (ask, proposal, secret request, coordinator card) sits in. */
  homes: WeakMap<object, AgentItem>;
}

export function createFold(): FoldState {
  const browser = createBrowserState();
  return {
    version: 0,
    lastSeq: 0,
    items: [],
    changes: null,
    commands: [],
    failure: null,
    failureAt: null,
    firstPrompt: null,
    secrets: [],
    checklist: null,
    browser: browser.record,
    carriedOn: false,
    followUps: [],
    finished: false,
    settings: emptySettings(),
    work: {
      current: null,
      stopped: null,
      previousType: null,
      steps: new Map(),
      open: new Map(),
      asks: new Map(),
      openAsks: new Set(),
      proposals: new Map(),
      secretRequests: new Map(),
      coords: new Map(),
      draft: null,
      reportPosted: false,
      doneAt: {},
      browser,
      homes: new WeakMap(),
    },
  };
}

// A whole word; the MCP form joins the tool name with underscores, so it is named outright.
const CHECKLIST_TOOL = /(?:^|\W|mcp__dovrel__)update_checklist(?!\w)/;

/** Whether a tool title names the checklist tool, whose calls are shown as the checklist instead. */
export function isChecklistTool(title: string): boolean {
  return CHECKLIST_TOOL.test(title);
}

export function isSecretsCommand(title: string): boolean {
  return title.includes('run_with_secrets');
}

export function touch(state: FoldState, item: Item): void {
  item.rev = state.version;
}

/** Appends an item; a pending "stopped" line stays last until something flushes it. */
export function pushItem(state: FoldState, item: Item): void {
  const pending = state.work.stopped;
  if (pending && state.items[state.items.length - 1] === pending) {
    state.items.pop();
    state.items.push(item, pending);
  } else {
    state.items.push(item);
  }
  touch(state, item);
}

/** The pending stopped mark is already in place as the last item; flushing fixes it there. */
export function flush(state: FoldState): void {
  state.work.stopped = null;
}

export function currentAgent(state: FoldState, seq: number, at: string): AgentItem {
  let item = state.work.current;
  if (!item) {
    item = { type: 'agent', seq, rev: 0, from: at, to: at, parts: [], routed: [] };
    state.work.current = item;
    pushItem(state, item);
  }
  item.to = at;
  touch(state, item);
  return item;
}

export function lastStepsPart(item: AgentItem): Extract<Part, { kind: 'steps' }> | null {
  for (let i = item.parts.length - 1; i >= 0; i--) {
    const part = item.parts[i];
    if (part.kind === 'picture') continue;
    return part.kind === 'steps' ? part : null;
  }
  return null;
}

export function addStep(state: FoldState, step: Step, seq: number, at: string): AgentItem {
  const item = currentAgent(state, seq, at);
  let part = lastStepsPart(item);
  if (!part) {
    part = { kind: 'steps', steps: [] };
    item.parts.push(part);
  }
  part.steps.push(step);
  return item;
}

export function newStep(id: string, kind: string, title: string, status: string, at: string): Step {
  return { id, title, kind, status, output: null, target: null, locations: [], diffs: [], exitCode: null, startedAt: at, endedAt: null };
}

/** Notes the message a card was put in, so its answer, however late, marks that message alone. */
export function placeCard(state: FoldState, card: object, item: AgentItem): void {
  state.work.homes.set(card, item);
}

/** A card was answered: the message holding it changed, and nothing else did. */
export function touchCard(state: FoldState, card: object): void {
  const item = state.work.homes.get(card);
  if (item) touch(state, item);
}

export const isFinishedStatus = (status: string): boolean => status === 'completed' || status === 'failed';

/** A step's status changed: it joins or leaves the open steps. */
export function noteStatus(state: FoldState, step: Step, item: AgentItem): void {
  if (isFinishedStatus(step.status)) state.work.open.delete(step);
  else state.work.open.set(step, item);
}

/**
 * The turn is over however it ended (a new prompt, a stop, a failure, the end): a step still open
 * will never hear again, so it shows as not finished rather than running for ever.
 */
export function closeOpenSteps(state: FoldState, at: string): void {
  for (const [step, item] of state.work.open) {
    step.status = 'failed';
    if (at) step.endedAt = at;
    touch(state, item);
  }
  state.work.open.clear();
}

/** Once the session ended, open asks read "Not answered" and open secret requests end. */
export function settleFinished(state: FoldState, at: string | null = null): void {
  const work = state.work;
  if (work.open.size > 0) closeOpenSteps(state, at ?? '');
  for (const ask of work.openAsks) {
    ask.answer = null;
    touchCard(state, ask);
  }
  work.openAsks.clear();
  for (const request of state.secrets) {
    if (request.state === 'asking') {
      request.state = 'ended';
      touchCard(state, request);
    }
  }
}
