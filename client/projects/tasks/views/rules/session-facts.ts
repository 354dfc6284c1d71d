// What the board and list know of each task's sessions: counts, owners, reports and the live session.
import type { Person } from '../../../../core/api/types.ts';

export type LiveState = 'private' | 'running' | 'offline' | 'waiting_on_you' | 'idle';

export interface LiveSession {
  /** Null for a session the reader may not open. */
  id: string | null;
  agent: string;
  /** The agent's shown name. */
  agentName: string;
  state: LiveState;
  startedAt: string;
  owner: Person;
  /** The open ask of a session that waits on its owner, when the list carries it. */
  ask: { kind: string; target: string } | null;
}

export interface TaskFacts {
  sessions: number;
  owners: Person[];
  reports: number;
  live: LiveSession | null;
}

export const NO_FACTS: TaskFacts = Object.freeze({ sessions: 0, owners: [], reports: 0, live: null }) as TaskFacts;

interface SessionSource {
  visibility?: unknown;
  session?: unknown;
  [field: string]: unknown;
}

const rec = (v: unknown): Record<string, unknown> | null => (v && typeof v === 'object' ? (v as Record<string, unknown>) : null);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');

function liveState(state: string, placeholder: boolean): LiveState {
  if (placeholder) return 'private';
  if (state === 'starting' || state === 'running') return 'running';
  if (state === 'machine_offline') return 'offline';
  if (state === 'waiting_on_you') return 'waiting_on_you';
  return 'idle';
}

function askOf(session: Record<string, unknown>): LiveSession['ask'] {
  const ask = rec(session.ask) ?? rec(session.open_ask);
  if (!ask) return null;
  const kind = str(ask.kind) || str(ask.tool);
  const target = str(ask.target) || str(ask.command) || str(ask.path);
  return kind ? { kind, target } : null;
}

/** Facts by task number, from the project's session list items and its reports. */
export function sessionFacts(
  items: readonly unknown[],
  reports: readonly unknown[] = [],
  nameOf: (agent: string, reported: string | null) => string = (agent, reported) => reported || agent,
): Map<number, TaskFacts> {
  const facts = new Map<number, TaskFacts>();
  const factsOf = (n: number): TaskFacts => {
    let f = facts.get(n);
    if (!f) {
      f = { sessions: 0, owners: [], reports: 0, live: null };
      facts.set(n, f);
    }
    return f;
  };
  for (const raw of items) {
    const item = rec(raw) as SessionSource | null;
    if (!item) continue;
    const placeholder = item.visibility === 'private';
    const s = placeholder ? item : rec(item.session);
    if (!s) continue;
    const task = rec(s.task);
    const number = task && typeof task.number === 'number' ? task.number : null;
    if (number === null) continue;
    const owner = rec(s.owner);
    const f = factsOf(number);
    f.sessions += 1;
    if (owner && typeof owner.id === 'string' && !f.owners.some((o) => o.id === owner.id)) {
      f.owners.push({ ...owner, id: owner.id, display_name: str(owner.display_name) || 'Someone' });
    }
    const state = str(s.state);
    if (!f.live && state !== 'ended' && state !== 'failed' && owner && typeof owner.id === 'string') {
      f.live = {
        id: placeholder ? null : str(s.id) || null,
        agent: str(s.agent),
        agentName: nameOf(str(s.agent), str(s.agent_name) || null),
        state: liveState(state, placeholder),
        startedAt: str(s.created_at),
        owner: { ...owner, id: owner.id, display_name: str(owner.display_name) || 'Someone' },
        ask: placeholder ? null : askOf(s),
      };
    }
  }
  for (const raw of reports) {
    const task = rec(rec(raw)?.task);
    if (task && typeof task.number === 'number') factsOf(task.number).reports += 1;
  }
  return facts;
}

export const factsFor = (facts: ReadonlyMap<number, TaskFacts>, number: number): TaskFacts => facts.get(number) ?? NO_FACTS;
