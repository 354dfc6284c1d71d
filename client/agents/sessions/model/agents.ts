// The known agents, and how any agent id gets its shown name, tint and mark.
import { agentNames, mergeAgentNames } from '../../../core/prefs/local-choices.ts';

export interface KnownAgent {
  id: string;
  name: string;
  tint: string;
  /** Logo name; unknown agents have none. */
  logo: string;
}

/** In the order agent lists use. */
export const KNOWN_AGENTS: readonly KnownAgent[] = [
  { id: 'claude-code', name: 'Claude Code', tint: 'a-claude', logo: 'claude-code' },
  { id: 'codex', name: 'Codex', tint: 'a-codex', logo: 'codex' },
  { id: 'gemini', name: 'Gemini CLI', tint: 'a-gemini', logo: 'gemini' },
  { id: 'opencode', name: 'OpenCode', tint: 'a-opencode', logo: 'opencode' },
  { id: 'kiro', name: 'Kiro', tint: 'a-kiro', logo: 'kiro' },
];

const byId = new Map(KNOWN_AGENTS.map((a) => [a.id, a]));

export function knownAgent(id: string): KnownAgent | null {
  return byId.get(id) ?? null;
}

/** An agent a person added by its command. */
export const isAddedAgent = (id: string): boolean => id.startsWith('x-');

/** "x-my-tool" reads "My tool"; an id with nothing left reads "Agent". */
export function nameFromAddedId(id: string): string {
  const pieces = id.slice(2).split('-').filter((p) => p !== '');
  if (pieces.length === 0) return 'Agent';
  pieces[0] = pieces[0].charAt(0).toUpperCase() + pieces[0].slice(1);
  return pieces.join(' ');
}

// The agent name cache: the stored map, read once, plus names learnt from records since.
let memory: Map<string, string> | null = null;

function cache(): Map<string, string> {
  memory ??= new Map(Object.entries(agentNames()));
  return memory;
}

/** Forgets what was read (tests, or after signing out). */
export function resetAgentNameCache(): void {
  memory = null;
}

export function cachedAgentName(id: string): string | null {
  return cache().get(id) || null;
}

/** A record that carries `agent_name` teaches the in-memory map. */
export function noteAgentName(id: string, name: string | null | undefined): void {
  if (name) cache().set(id, name);
}

/** Every load of the machine list stores the agents' non-empty names (written only on change). */
export function rememberMachineAgents(machines: readonly { agents?: readonly { id: string; name?: string | null }[] }[]): void {
  const names: Record<string, string> = {};
  for (const machine of machines) {
    for (const agent of machine.agents ?? []) {
      if (agent.name) names[agent.id] = agent.name;
    }
  }
  for (const [id, name] of Object.entries(names)) cache().set(id, name);
  mergeAgentNames(names);
}

/** The shown name of an agent id. */
export function agentName(id: string, reported?: string | null): string {
  const known = knownAgent(id);
  if (known) return known.name;
  if (reported) return reported;
  const cached = cachedAgentName(id);
  if (cached) return cached;
  return isAddedAgent(id) ? nameFromAddedId(id) : id;
}

/** Names in agent lists drop a trailing " CLI". */
export function agentListName(id: string, reported?: string | null): string {
  return agentName(id, reported).replace(/ CLI$/, '');
}

export function agentTint(id: string): string {
  return knownAgent(id)?.tint ?? 'a-n';
}

export function agentLogo(id: string): string | null {
  return knownAgent(id)?.logo ?? null;
}

/** The mark of an agent without a logo: the name's first letter, upper-cased. */
export function agentMark(id: string, reported?: string | null): string {
  return (agentName(id, reported).trim().charAt(0) || '?').toUpperCase();
}

/** A loaded session list teaches the in-memory map the names its items carry. */
export function noteListAgentNames(items: readonly ({ agent: string; agent_name: string | null } | { session: { agent: string; agent_name: string | null } })[]): void {
  for (const item of items) {
    const source = 'session' in item ? item.session : item;
    noteAgentName(source.agent, source.agent_name);
  }
}
