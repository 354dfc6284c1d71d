// What the server does with what a runner reports: its machine coming and going, its agents and the
// updates of the turns it plays.
import { agentAsks } from '../store/asks.ts';
import { applyDraftPart, draftOf } from '../store/drafts.ts';
import {
  machineOf,
  readAgents,
  readFacts,
  readShares,
  type MachineRecord,
} from '../store/machines.ts';
import {
  ACTIVE,
  agentNames,
  allSessions,
  appendSessionEvent,
  isLive,
  projectEvent,
  recordOf,
  resumeCutOff,
  sendTurn,
  sessionById,
  setState,
  TITLE_MAX,
  turnOver,
  update,
  updateSession,
  workOf,
} from '../store/sessions.ts';
import type { StoreCore } from '../store/core.ts';
import { openPull, watchesMachineBack, watchTurnOver } from '../store/pulls.ts';
import { agentReplied } from '../store/review.ts';
import type { Session } from '../store/types.ts';

function sessionsOn(store: StoreCore, machineId: string): Session[] {
  return allSessions(store).filter((s) => recordOf(s).machine?.id === machineId);
}

function showOnline(store: StoreCore, machine: MachineRecord): void {
  for (const session of sessionsOn(store, machine.id)) {
    const m = recordOf(session).machine!;
    if (m.online !== machine.online) updateSession(store, session.id, { machine: { ...m, online: machine.online } });
  }
}

/** A runner said hello: its machine is online, and its paused sessions come back. */
export function machineConnected(store: StoreCore, machine: MachineRecord, hello: Record<string, unknown>): void {
  Object.assign(machine, readFacts(hello.machine));
  machine.shares = readShares(hello.shares);
  machine.agents = readAgents(hello.agents);
  machine.online = true;
  machine.last_seen_at = store.now();
  showOnline(store, machine);
  watchesMachineBack(store, machine.id);
  for (const session of sessionsOn(store, machine.id)) {
    if (recordOf(session).state !== 'machine_offline') continue;
    const work = workOf(store, session.id);
    if (work.turn && !work.turn.taken) {
      // The runner never took this turn up: it plays it now.
      setState(store, session, work.turn.first ? 'starting' : 'running');
      sendTurn(store, session, machine);
    } else if (work.turn) {
      // A turn cut off by the machine going away picks up where it stopped.
      resumeCutOff(store, session, machine);
    } else {
      turnOver(store, session, 'idle', null);
    }
  }
}

/** The runner went away: its machine is offline and its live sessions pause. */
export function machineDisconnected(store: StoreCore, machineId: string): void {
  const machine = machineOf(store, machineId);
  if (!machine) return;
  machine.online = false;
  machine.last_seen_at = store.now();
  showOnline(store, machine);
  for (const session of sessionsOn(store, machineId)) {
    if (isLive(recordOf(session).state)) setState(store, session, 'machine_offline');
  }
}

export function agentsReported(store: StoreCore, machine: MachineRecord, agents: unknown, shares?: unknown): void {
  machine.agents = readAgents(agents);
  if (shares !== undefined) machine.shares = readShares(shares);
  machine.last_seen_at = store.now();
}

// Updates a runner may send; the rest (prompts, stops, renames, states) are the server's to write.
const RUNNER_UPDATES = new Set([
  'agent_text',
  'agent_thought',
  'tool_call',
  'tool_update',
  'plan',
  'permission_request',
  'changes',
  'context_usage',
  'context_share',
  'agent_options',
  'agent_commands',
  'error',
  'follow_ups',
  'report_draft',
  'coordinator',
]);
/** Asks the server keeps records of: it gives them their ids before they join the events. */
const ASK_UPDATES = new Set(['proposed_decision', 'proposed_memory', 'secrets_asked']);
/** What only the talk of a draft project says: its questions, plans, findings, advice and parts. */
const COMPOSER_UPDATES = new Set(['composer_question', 'lookup_plan', 'findings', 'advice', 'draft_part']);

const MAX_UPDATE_TEXT = 2 * 1024 * 1024;

function liveSessionOn(store: StoreCore, machine: MachineRecord, sessionId: unknown): Session | null {
  if (typeof sessionId !== 'string') return null;
  const session = sessionById(store, sessionId);
  if (!session || recordOf(session).machine?.id !== machine.id) return null;
  const state = recordOf(session).state;
  return ACTIVE.has(state) ? session : null;
}

const isChecklistTool = (title: string) => /(^|[^\w])(mcp__dovrel__|dovrel\/|@dovrel\/)?update_checklist\b/.test(title);

/** One update of a turn in flight, as the runner reported it. */
export function turnUpdate(store: StoreCore, machine: MachineRecord, sessionId: unknown, raw: unknown): void {
  const session = liveSessionOn(store, machine, sessionId);
  if (!session || typeof raw !== 'object' || raw === null || Array.isArray(raw)) return;
  const u = raw as Record<string, unknown>;
  if (typeof u.type !== 'string') return;
  if (u.type === 'open_pull') {
    const title = typeof u.title === 'string' ? u.title.replace(/\s+/g, ' ').trim().slice(0, 200) : undefined;
    const record = recordOf(session);
    if (record.folder !== '' && record.branch_state === 'open') openPull(store, session, { title: title || undefined });
    return;
  }
  const composing = COMPOSER_UPDATES.has(u.type);
  if (!RUNNER_UPDATES.has(u.type) && !composing && !ASK_UPDATES.has(u.type)) return;
  if (composing && draftOf(store, session.project_id) === undefined) return;
  if (JSON.stringify(u).length > MAX_UPDATE_TEXT) return;
  const record = recordOf(session);
  const work = workOf(store, session.id);
  if (work.turn) work.turn.taken = true;
  if (record.state === 'starting') setState(store, session, 'running');

  if (u.type === 'permission_request') {
    const options = Array.isArray(u.options)
      ? u.options.flatMap((o) => {
          const x = o as Record<string, unknown>;
          return typeof x?.id === 'string' ? [{ id: x.id, kind: String(x.kind ?? '') }] : [];
        })
      : [];
    if (typeof u.request_id !== 'string' || options.length === 0) return;
    work.open_ask = { request_id: u.request_id, tool_call_id: String(u.tool_call_id ?? ''), options };
  }
  // The draft learns a part before the talk says so, so a re-read on that event finds it.
  if (u.type === 'draft_part' && !applyDraftPart(store, session.project_id, u)) return;
  if (ASK_UPDATES.has(u.type)) {
    agentAsks(store, session, u);
    return;
  }
  appendSessionEvent(store, session.id, { update: u });

  switch (u.type) {
    case 'permission_request':
      setState(store, session, 'waiting_on_you');
      break;
    case 'tool_call':
      if (!isChecklistTool(String(u.title ?? ''))) update(store, session.id, { steps: recordOf(session).steps + 1 });
      break;
    case 'plan': {
      const entries = Array.isArray(u.entries) ? (u.entries as { content?: unknown; status?: unknown }[]) : [];
      const done = entries.filter((e) => e?.status === 'completed').length;
      const now = entries.find((e) => e?.status === 'in_progress');
      const before = recordOf(session).checklist;
      const checklist = entries.length ? { done, total: entries.length, now: now ? String(now.content ?? '') : null } : null;
      update(store, session.id, { checklist });
      if (checklist && before && checklist.done !== before.done) projectEvent(store, session, 'session.progress', null);
      break;
    }
    case 'changes': {
      const files = Array.isArray(u.files) ? (u.files as { added?: unknown; removed?: unknown }[]) : [];
      const sum = (key: 'added' | 'removed') => files.reduce((n, f) => n + (typeof f?.[key] === 'number' ? (f[key] as number) : 0), 0);
      update(store, session.id, { added: sum('added'), removed: sum('removed') });
      break;
    }
  }
}

/** The runner finished, stopped or failed a turn. */
export function turnEnded(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): void {
  const session = liveSessionOn(store, machine, message.session_id);
  if (!session) return;
  if (message.outcome === 'stopped') appendSessionEvent(store, session.id, { update: { type: 'stopped' } });
  const detail = typeof message.detail === 'string' ? message.detail.slice(0, 2000) : null;
  if (typeof message.base === 'string' && recordOf(session).base === null) update(store, session.id, { base: message.base });
  const fix = workOf(store, session.id).turn?.pull ?? null;
  const outcome = message.outcome === 'failed' ? 'failed' : message.outcome === 'stopped' ? 'stopped' : 'done';
  turnOver(store, session, outcome === 'failed' ? 'failed' : 'idle', detail);
  watchTurnOver(store, session, fix, outcome);
}

/** The runner made the branch: the session learns its base. */
export function turnStarted(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): void {
  const session = liveSessionOn(store, machine, message.session_id);
  if (!session) return;
  const work = workOf(store, session.id);
  if (work.turn) work.turn.taken = true;
  if (typeof message.base === 'string' && message.base.length <= 200 && recordOf(session).base === null) {
    update(store, session.id, { base: message.base });
  }
}

export function sessionNamed(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): void {
  const session = liveSessionOn(store, machine, message.session_id);
  if (!session || typeof message.title !== 'string') return;
  const title = message.title.replace(/\s+/g, ' ').trim().slice(0, TITLE_MAX);
  if (title && title !== recordOf(session).title) agentNames(store, session, title);
}

/** The agent answered a review thread in the turn it plays. */
export function reviewReplied(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): void {
  const session = liveSessionOn(store, machine, message.session_id);
  if (!session || typeof message.comment_id !== 'string' || typeof message.body !== 'string') return;
  agentReplied(store, session, message.comment_id, message.body);
}

/** The agent pushed its branch to open a pull request: the code host opens it, and the session watches it. */
export function pullPushed(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): void {
  const session = liveSessionOn(store, machine, message.session_id);
  if (!session) return;
  try {
    openPull(store, session);
  } catch (err) {
    appendSessionEvent(store, session.id, { update: { type: 'error', message: err instanceof Error ? err.message : 'The pull request did not open.' } });
  }
}
