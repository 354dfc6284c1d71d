// Machines, their runners and the agents found on them; join tokens that add a machine.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken, newId, newToken, sameHash } from './secrets.ts';
import { isWorkspaceAdmin, membership, workspaceFor } from './workspaces.ts';

export interface AgentChoice {
  value: string;
  name: string;
  description?: string;
}

export interface MachineAgentRecord {
  id: string;
  name: string;
  version: string | null;
  added: boolean;
  /** The command of an agent added by command; kept off the wire except where the owner asks. */
  command: string | null;
  model: string | null;
  models: AgentChoice[];
  effort: string | null;
  efforts: AgentChoice[];
  commands: { name: string; description: string }[];
  sign_in: string[];
}

export interface MachineRecord {
  id: string;
  name: string;
  owner_id: string;
  /** Null for a personal machine. */
  workspace_id: string | null;
  credential_hash: string;
  online: boolean;
  os: string | null;
  arch: string | null;
  cores: number | null;
  memory_mb: number | null;
  runner_version: string | null;
  last_seen_at: string | null;
  created_at: string;
  shares: string[];
  agents: MachineAgentRecord[];
  slots: number;
  labels: string[];
}

export interface JoinTokenRecord {
  hash: string;
  user_id: string;
  workspace_id: string | null;
  created_at: string;
  expires_at: string;
  used: boolean;
}

export const machinesDomain = defineDomain({
  name: 'machines',
  empty: () => ({ machines: new Map<string, MachineRecord>(), joinTokens: [] as JoinTokenRecord[] }),
});

export type MachineState = ReturnType<typeof machinesDomain.empty>;

const state = (core: StoreCore): MachineState => core.state(machinesDomain);

export const JOIN_TOKEN_LIFETIME_MS = 15 * 60 * 1000;
export const MACHINE_NAME_MAX = 80;
export const KNOWN_AGENT_ORDER = ['claude-code', 'codex', 'gemini', 'opencode', 'kiro'];

/**
 * How the server reaches runners. The runner channel registers itself here when the server listens;
 * without one every machine is offline.
 */
export interface RunnerLink {
  send(machineId: string, message: Record<string, unknown>): boolean;
  request(machineId: string, message: Record<string, unknown>, timeoutMs?: number): Promise<Record<string, unknown>>;
  drop(machineId: string): void;
}

const links = new WeakMap<StoreCore, RunnerLink>();

export function setRunnerLink(core: StoreCore, link: RunnerLink | null): void {
  if (link) links.set(core, link);
  else links.delete(core);
}

export function runnerLink(core: StoreCore): RunnerLink | null {
  return links.get(core) ?? null;
}

// Reading

export function machineOf(core: StoreCore, machineId: string): MachineRecord | undefined {
  return state(core).machines.get(machineId);
}

/** Who may use a machine for a session: its owner, or a member of the workspace of a team machine. */
export function mayUseMachine(core: StoreCore, userId: string, machine: MachineRecord): boolean {
  if (machine.workspace_id === null) return machine.owner_id === userId;
  return machine.owner_id === userId || membership(core, machine.workspace_id, userId) !== undefined;
}

/** The owner's own machine, or 404: somebody else's machine does not show that it exists. */
export function ownMachine(core: StoreCore, userId: string, machineId: string): MachineRecord {
  const machine = machineOf(core, machineId);
  if (!machine || machine.owner_id !== userId) throw notFound('That machine does not exist, or it is not yours.');
  return machine;
}

/** A team machine of a workspace the person is in; changes need an admin. */
export function teamMachine(core: StoreCore, userId: string, workspaceId: string, machineId: string, change: boolean): MachineRecord {
  workspaceFor(core, userId, workspaceId);
  const machine = machineOf(core, machineId);
  if (!machine || machine.workspace_id !== workspaceId) throw notFound('That machine is not a team machine of this workspace.');
  if (change && !isWorkspaceAdmin(core, workspaceId, userId)) throw forbidden('Only admins of the workspace change its team machines.');
  return machine;
}

/** The machine as the client reads it; busy is how many of its sessions are active. */
export function machineView(core: StoreCore, machine: MachineRecord, busy: number): Record<string, unknown> {
  return {
    id: machine.id,
    name: machine.name,
    workspace_id: machine.workspace_id,
    online: machine.online,
    os: machine.os,
    arch: machine.arch,
    cores: machine.cores,
    memory_mb: machine.memory_mb,
    runner_version: machine.runner_version,
    last_seen_at: machine.last_seen_at,
    created_at: machine.created_at,
    shares: [...machine.shares],
    agents: machine.agents.map(agentView),
    slots: machine.slots,
    busy,
    labels: [...machine.labels],
    owner: person(core, machine.owner_id),
  };
}

export function agentView(agent: MachineAgentRecord): Record<string, unknown> {
  const { command: _command, ...rest } = agent;
  return { ...rest, models: [...agent.models], efforts: [...agent.efforts], commands: [...agent.commands] };
}

export function myMachines(core: StoreCore, userId: string): MachineRecord[] {
  return [...state(core).machines.values()].filter((m) => m.owner_id === userId);
}

export function teamMachines(core: StoreCore, userId: string, workspaceId: string): MachineRecord[] {
  workspaceFor(core, userId, workspaceId);
  return [...state(core).machines.values()].filter((m) => m.workspace_id === workspaceId);
}

// Join tokens and joining

export function newJoinToken(core: StoreCore, userId: string, workspaceId: string | null): { token: string; command: string; expires_at: string } {
  if (workspaceId !== null) {
    workspaceFor(core, userId, workspaceId);
    if (!isWorkspaceAdmin(core, workspaceId, userId)) throw forbidden('Only admins of the workspace add team machines.');
  }
  const token = newToken();
  const created = core.nowMs();
  const expires_at = new Date(created + JOIN_TOKEN_LIFETIME_MS).toISOString();
  state(core).joinTokens.push({
    hash: hashToken(token),
    user_id: userId,
    workspace_id: workspaceId,
    created_at: new Date(created).toISOString(),
    expires_at,
    used: false,
  });
  return { token, command: `dovrel machine join ${token}`, expires_at };
}

export interface RunnerFacts {
  os: string | null;
  arch: string | null;
  cores: number | null;
  memory_mb: number | null;
  runner_version: string | null;
}

/** Spends a join token and makes the machine; the credential is handed out once, only its hash kept. */
export function joinMachine(core: StoreCore, token: string, name: string, facts: RunnerFacts): { machine: MachineRecord; credential: string } {
  const hash = hashToken(token);
  const entry = state(core).joinTokens.find((t) => sameHash(t.hash, hash));
  if (!entry || entry.used || Date.parse(entry.expires_at) <= core.nowMs()) {
    throw badRequest('That join token does not work: it was used already, it expired, or it was never made. Make a new one.');
  }
  if (!userById(core, entry.user_id)) throw badRequest('The person who made that join token is gone.');
  entry.used = true;
  const credential = newToken();
  const cleanName = name.trim().slice(0, MACHINE_NAME_MAX) || 'My machine';
  const machine: MachineRecord = {
    id: newId('m'),
    name: cleanName,
    owner_id: entry.user_id,
    workspace_id: entry.workspace_id,
    credential_hash: hashToken(credential),
    online: false,
    ...facts,
    last_seen_at: null,
    created_at: core.now(),
    shares: [],
    agents: [],
    slots: entry.workspace_id === null ? 1 : 2,
    labels: [],
  };
  state(core).machines.set(machine.id, machine);
  return { machine, credential };
}

/** A machine made whole elsewhere (the demo seed). */
export function insertMachine(core: StoreCore, machine: MachineRecord): void {
  state(core).machines.set(machine.id, machine);
}

export function machineForCredential(core: StoreCore, credential: string): MachineRecord | undefined {
  if (!credential) return undefined;
  const hash = hashToken(credential);
  for (const machine of state(core).machines.values()) if (sameHash(machine.credential_hash, hash)) return machine;
  return undefined;
}

// Changes by people

/** Sessions show the machine's new name: the sessions domain follows with showMachineName. */
export function renameMachine(core: StoreCore, machine: MachineRecord, name: string): void {
  machine.name = name;
}

export function changeTeamMachine(core: StoreCore, machine: MachineRecord, change: { name: string; slots: number; labels: string[] }): void {
  const labels = [...new Set(change.labels.map((l) => l.trim()).filter((l) => l !== ''))];
  machine.slots = change.slots;
  machine.labels = labels;
  renameMachine(core, machine, change.name);
}

/** Forgets the machine and sends its runner away; its sessions are ended by the sessions domain. */
export function removeMachine(core: StoreCore, machine: MachineRecord): void {
  state(core).machines.delete(machine.id);
  runnerLink(core)?.drop(machine.id);
}

// Agents

export function requireOnline(machine: MachineRecord): void {
  if (!machine.online) throw conflict(`${machine.name} is offline. An agent can be added when it is back.`, 'machine_offline');
}

export function findAgent(machine: MachineRecord, agentId: string): MachineAgentRecord {
  const agent = machine.agents.find((a) => a.id === agentId);
  if (!agent) throw notFound(`${machine.name} has no agent “${agentId}”.`);
  return agent;
}

/** Agent ids of added agents: "x-" and the name in lower case, with dashes for anything else. */
export function addedAgentId(name: string): string {
  const slug = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return `x-${slug || 'agent'}`;
}

/** What a runner reported about its agents, checked field by field; odd entries are dropped. */
export function readAgents(value: unknown): MachineAgentRecord[] {
  if (!Array.isArray(value)) return [];
  const out: MachineAgentRecord[] = [];
  const seen = new Set<string>();
  const str = (v: unknown, max = 200) => (typeof v === 'string' && v.length <= max ? v : null);
  const choices = (v: unknown): AgentChoice[] =>
    Array.isArray(v)
      ? v.flatMap((c) => {
          const o = c as Record<string, unknown>;
          const value = str(o?.value);
          return value === null ? [] : [{ value, name: str(o.name) ?? value, ...(str(o.description) ? { description: str(o.description)! } : {}) }];
        })
      : [];
  for (const raw of value.slice(0, 50)) {
    const a = raw as Record<string, unknown>;
    const id = str(a?.id, 80);
    if (!id || seen.has(id)) continue;
    seen.add(id);
    out.push({
      id,
      name: str(a.name, 80) ?? id,
      version: str(a.version, 40),
      added: a.added === true,
      command: str(a.command, 1000),
      model: str(a.model),
      models: choices(a.models),
      effort: str(a.effort),
      efforts: choices(a.efforts),
      commands: Array.isArray(a.commands)
        ? a.commands.flatMap((c) => {
            const o = c as Record<string, unknown>;
            const name = str(o?.name, 80);
            return name ? [{ name, description: str(o.description) ?? '' }] : [];
          })
        : [],
      sign_in: Array.isArray(a.sign_in) ? a.sign_in.flatMap((s) => (str(s, 80) ? [s as string] : [])) : [],
    });
  }
  return out;
}

/** Shared folders as the runner reported them: absolute paths, no duplicates. */
export function readShares(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return [...new Set(value.filter((s): s is string => typeof s === 'string' && s.startsWith('/') && s.length <= 1000))];
}

export function readFacts(value: unknown): RunnerFacts {
  const o = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const str = (v: unknown) => (typeof v === 'string' && v.length <= 80 ? v : null);
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? Math.round(v) : null);
  return { os: str(o.os), arch: str(o.arch), cores: num(o.cores), memory_mb: num(o.memory_mb), runner_version: str(o.runner_version) };
}
