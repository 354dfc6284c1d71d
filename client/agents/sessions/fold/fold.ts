// The session fold: turns the ordered session events into what the page shows. It is incremental:
// `applyEvent` folds one more event into the state in time independent of the session's length,
// so a long session stays fluent while it streams. The state is the reading itself; the fold
// mutates it in place and raises `version` (and the changed item's `rev`) on every change.
import { applyBrowserEvent, createBrowserState, type BrowserState } from './browser.ts';
import { applySettingsEvent, emptySettings } from './settings.ts';
import type {
  AgentItem,
  AgentSettings,
  Ask,
  BranchChanges,
  Checklist,
  CoordCard,
  Item,
  Part,
  Proposal,
  ReportDraft,
  SecretRequest,
  SessionEvent,
  Step,
  StoppedItem,
} from './types.ts';
import { isObject, list, num, objects, optStr, readDiffs, readLocations, readOptions, readPerson, str, type Fields } from './wire.ts';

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

interface FoldWork {
  current: AgentItem | null;
  stopped: StoppedItem | null;
  previousType: string | null;
  steps: Map<string, { step: Step; item: AgentItem }>;
  asks: Map<string, Ask>;
  openAsks: Set<Ask>;
  proposals: Map<string, Proposal>;
  secretRequests: Map<string, SecretRequest>;
  coords: Map<string, Extract<Part, { kind: 'coord' }>>;
  draft: { part: Extract<Part, { kind: 'report' }>; item: AgentItem } | null;
  reportPosted: boolean;
  doneAt: Record<string, string>;
  browser: BrowserState;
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
      asks: new Map(),
      openAsks: new Set(),
      proposals: new Map(),
      secretRequests: new Map(),
      coords: new Map(),
      draft: null,
      reportPosted: false,
      doneAt: {},
      browser,
    },
  };
}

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

// A whole word; the MCP form joins the tool name with underscores, so it is named outright.
const CHECKLIST_TOOL = /(?:^|\W|mcp__dovrel__)update_checklist(?!\w)/;

/** Whether a tool title names the checklist tool, whose calls are shown as the checklist instead. */
export function isChecklistTool(title: string): boolean {
  return CHECKLIST_TOOL.test(title);
}

export function isSecretsCommand(title: string): boolean {
  return title.includes('run_with_secrets');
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
  if (state.finished) settleFinished(state);
  return state;
}

function touch(state: FoldState, item: Item): void {
  item.rev = state.version;
}

/** Appends an item; a pending "stopped" line stays last until something flushes it. */
function pushItem(state: FoldState, item: Item): void {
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
function flush(state: FoldState): void {
  state.work.stopped = null;
}

function currentAgent(state: FoldState, seq: number, at: string): AgentItem {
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

function lastStepsPart(item: AgentItem): Extract<Part, { kind: 'steps' }> | null {
  for (let i = item.parts.length - 1; i >= 0; i--) {
    const part = item.parts[i];
    if (part.kind === 'picture') continue;
    return part.kind === 'steps' ? part : null;
  }
  return null;
}

function addStep(state: FoldState, step: Step, seq: number, at: string): AgentItem {
  const item = currentAgent(state, seq, at);
  let part = lastStepsPart(item);
  if (!part) {
    part = { kind: 'steps', steps: [] };
    item.parts.push(part);
  }
  part.steps.push(step);
  return item;
}

function newStep(id: string, kind: string, title: string, status: string, at: string): Step {
  return { id, title, kind, status, output: null, target: null, locations: [], diffs: [], exitCode: null, startedAt: at, endedAt: null };
}

function foldUpdate(state: FoldState, type: string, u: Fields, seq: number, at: string): void {
  const work = state.work;
  switch (type) {
    case 'prompt': {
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
      const item = currentAgent(state, seq, at);
      const last = item.parts[item.parts.length - 1];
      if (last && last.kind === 'text') last.text += str(u.text);
      else item.parts.push({ kind: 'text', text: str(u.text), at });
      return;
    }
    case 'agent_thought': {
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
      const step = newStep(str(u.id), str(u.kind), title, str(u.status, 'pending'), at);
      step.target = optStr(u.target);
      step.locations = readLocations(u.locations);
      if (step.kind === 'execute' || isSecretsCommand(title)) state.commands.push(step);
      const item = addStep(state, step, seq, at);
      work.steps.set(step.id, { step, item });
      return;
    }
    case 'tool_update': {
      const item = currentAgent(state, seq, at);
      const known = work.steps.get(str(u.id));
      if (!known) return;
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
      if (step.status === 'completed' || step.status === 'failed') step.endedAt = at;
      if (known.item !== item) touch(state, known.item);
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
      if (named) {
        named.step.ask = ask;
        touch(state, named.item);
        return;
      }
      const item = currentAgent(state, seq, at);
      const part = lastStepsPart(item);
      const steps = part ? part.steps : [];
      for (let i = steps.length - 1; i >= 0; i--) {
        if (steps[i].kind !== 'think') {
          steps[i].ask = ask;
          return;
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
      const command = state.commands[state.commands.length - 1];
      if (command && command.status !== 'completed' && command.status !== 'failed') command.startedAt = at;
      touchAll(state);
      return;
    }
    case 'error':
      currentAgent(state, seq, at).parts.push({ kind: 'error', message: str(u.message), at });
      return;
    case 'stopped': {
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
    case 'changes':
      state.changes = {
        files: objects(u.files).map((f) => ({ path: str(f.path), added: num(f.added) ?? 0, removed: num(f.removed) ?? 0 })),
        patch: optStr(u.patch),
      };
      return;
    case 'report_draft': {
      if (work.reportPosted) return;
      if (work.draft) {
        const parts = work.draft.item.parts;
        const index = parts.indexOf(work.draft.part);
        if (index >= 0) parts.splice(index, 1);
        touch(state, work.draft.item);
      }
      const draft: ReportDraft = {
        title: str(u.title),
        summary: str(u.summary),
        changelog: isObject(u.changelog) ? { kind: str(u.changelog.kind), text: str(u.changelog.text) } : null,
        checks: u.checks ?? null,
        posted: false,
        reportId: null,
      };
      const item = currentAgent(state, seq, at);
      const part = { kind: 'report' as const, draft };
      item.parts.push(part);
      work.draft = { part, item };
      return;
    }
    case 'report_posted': {
      work.reportPosted = true;
      if (!work.draft) return;
      work.draft.part.draft.posted = true;
      work.draft.part.draft.reportId = str(u.report_id);
      if (typeof u.title === 'string' && u.title !== '') work.draft.part.draft.title = u.title;
      touch(state, work.draft.item);
      return;
    }
    case 'proposed_decision':
    case 'proposed_memory': {
      const proposal: Proposal = { id: str(u.id), text: str(u.text), saved: null, declined: false, sent: false };
      work.proposals.set(proposal.id, proposal);
      currentAgent(state, seq, at).parts.push(
        type === 'proposed_decision' ? { kind: 'decision', proposal } : { kind: 'memory', proposal },
      );
      return;
    }
    case 'decision_saved':
    case 'proposal_declined':
    case 'memory_sent': {
      const proposal = work.proposals.get(str(u.proposal_id));
      if (!proposal) return;
      if (type === 'decision_saved') proposal.saved = str(u.text, proposal.text);
      else if (type === 'proposal_declined') proposal.declined = true;
      else proposal.sent = true;
      touchAll(state);
      return;
    }
    case 'secrets_asked': {
      const request: SecretRequest = {
        requestId: str(u.request_id),
        environment: str(u.environment),
        names: list(u.names).map((n) => str(n)),
        every: u.every === true,
        command: str(u.command),
        note: str(u.note),
        state: 'asking',
        by: null,
        why: null,
        answeredAt: null,
      };
      work.secretRequests.set(request.requestId, request);
      state.secrets.push(request);
      currentAgent(state, seq, at).parts.push({ kind: 'secrets', request });
      return;
    }
    case 'secrets_answered': {
      const request = work.secretRequests.get(str(u.request_id));
      if (!request) return;
      request.state = str(u.state, request.state);
      request.by = readPerson(u.by);
      request.why = optStr(u.why);
      request.answeredAt = at;
      touchAll(state);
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
        touchAll: () => touchAll(state),
      });
      state.browser = work.browser.record;
      return;
    case 'follow_ups':
      state.followUps = list(u.questions).map((q) => str(q));
      return;
    case 'coordinator': {
      if (!isObject(u.card)) return;
      const card = { ...u.card, kind: str(u.card.kind) } as CoordCard;
      if (card.kind === 'routed') {
        currentAgent(state, seq, at).routed.push(str(card.words));
      } else if (card.kind === 'answered') {
        const asked = work.coords.get(str(card.id));
        if (asked) {
          asked.answer = card;
          touchAll(state);
        }
      } else {
        const part = { kind: 'coord' as const, card, answer: null };
        currentAgent(state, seq, at).parts.push(part);
        if ((card.kind === 'proposed' || card.kind === 'which') && typeof card.id === 'string') work.coords.set(card.id, part);
      }
      return;
    }
    case 'state': {
      const next = str(u.state);
      if (next === 'failed' || next === 'ended') state.finished = true;
      if (next === 'failed') {
        state.failure = optStr(u.detail);
        state.failureAt = at;
      }
      return;
    }
    default:
      applySettingsEvent(state.settings, type, u);
  }
}

/**
 * An answer may land on an item far back in the conversation; rather than keep a reverse index
 * for every card, such rare events mark every agent item changed.
 */
function touchAll(state: FoldState): void {
  for (const item of state.items) if (item.type === 'agent') item.rev = state.version;
}

/**
 * The record's state counts too: a session the server reports ended or failed is finished even
 * when its events never carried that state.
 */
export function applyRecordState(state: FoldState, recordState: string): FoldState {
  if ((recordState === 'ended' || recordState === 'failed') && !state.finished) {
    state.version++;
    state.finished = true;
    settleFinished(state);
  }
  return state;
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

/** Once the session ended, open asks read "Not answered" and open secret requests end. */
function settleFinished(state: FoldState): void {
  const work = state.work;
  let changed = false;
  for (const ask of work.openAsks) {
    ask.answer = null;
    changed = true;
  }
  work.openAsks.clear();
  for (const request of state.secrets) {
    if (request.state === 'asking') {
      request.state = 'ended';
      changed = true;
    }
  }
  if (changed) touchAll(state);
}
