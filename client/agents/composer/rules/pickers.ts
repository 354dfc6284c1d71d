// Picking the machine, agent and folder a session starts with, and the reasons a starter refuses.

export interface PickAgent {
  id: string;
  name?: string | null;
  added?: boolean;
  version?: string | null;
  model?: string | null;
  models?: { value: string; name: string; description?: string }[] | null;
  effort?: string | null;
  efforts?: { value: string; name: string; description?: string }[] | null;
}

export interface PickMachine {
  id: string;
  name: string;
  online: boolean;
  shares: string[];
  agents: PickAgent[];
}

/** The stored machine, else the first online one, else the first. */
export function pickMachine<M extends PickMachine>(machines: readonly M[], storedId: string | null): M | null {
  return machines.find((m) => m.id === storedId) ?? machines.find((m) => m.online) ?? machines[0] ?? null;
}

/** The project's repository folder when that machine shares it, else the machine's first share. */
export function pickFolder(machine: PickMachine | null, repository: { machine_id: string; folder: string } | null): string {
  if (!machine) return '';
  if (repository && repository.machine_id === machine.id && machine.shares.includes(repository.folder)) return repository.folder;
  return machine.shares[0] ?? '';
}

/** The agent stays when the machine has it, else it becomes the machine's first agent. */
export function pickAgent(machine: PickMachine | null, currentId: string | null): string | null {
  if (!machine) return null;
  if (currentId && machine.agents.some((a) => a.id === currentId)) return currentId;
  return machine.agents[0]?.id ?? null;
}

/**
 * The pick shared by the task, bug and Canvas starters: the remembered one while that machine
 * still has that agent, else the stored machine when online with agents, else the first online
 * machine with agents, else the first machine with agents, with its first agent.
 */
export function homeAgentPick<M extends PickMachine>(
  machines: readonly M[],
  remembered: { machineId: string; agentId: string } | null,
  storedMachineId: string | null,
): { machine: M; agentId: string } | null {
  if (remembered) {
    const machine = machines.find((m) => m.id === remembered.machineId);
    if (machine && machine.agents.some((a) => a.id === remembered.agentId)) return { machine, agentId: remembered.agentId };
  }
  const withAgents = (m: M) => m.agents.length > 0;
  const machine =
    machines.find((m) => m.id === storedMachineId && m.online && withAgents(m)) ??
    machines.find((m) => m.online && withAgents(m)) ??
    machines.find(withAgents);
  return machine ? { machine, agentId: machine.agents[0].id } : null;
}

/** Why a task, bug or Canvas starter cannot start; null when it can. */
export function starterRefusal(
  machines: readonly PickMachine[],
  machine: PickMachine | null,
  agentId: string | null,
  where: 'canvas' | 'task',
  references = 0,
): string | null {
  if (machines.length === 0 || !machine) {
    return where === 'canvas' ? 'Connect a machine in Settings to ask an agent.' : 'Connect a machine in Settings to start a session.';
  }
  if (!machine.online) return `${machine.name} is offline.`;
  if (machine.shares.length === 0) return `${machine.name} shares no folder yet.`;
  if (!agentId) return 'Pick an agent.';
  if (where === 'canvas' && references > 10) return 'At most 10 go with one message.';
  return null;
}

/** "Start the session" needs an online machine, a folder and an agent, and something to send. */
export function canStart(input: { machine: PickMachine | null; folder: string; agentId: string | null; text: string; hasTask: boolean; attachments: number }): boolean {
  return (
    !!input.machine?.online &&
    input.folder !== '' &&
    !!input.agentId &&
    (input.text.trim() !== '' || input.hasTask || input.attachments > 0)
  );
}

/** The notes under the new-session box, in order. Commands are marked so they can be set as code. */
export function newSessionNotes(machine: PickMachine | null): { text: string; code?: string; after?: string }[] {
  if (!machine) return [];
  const notes: { text: string; code?: string; after?: string }[] = [];
  if (!machine.online) notes.push({ text: `${machine.name} is offline. Start its runner with `, code: 'dovrel machine run', after: ', then start the session.' });
  if (machine.shares.length === 0) {
    notes.push({ text: `Share a repository from ${machine.name} with `, code: 'dovrel machine share <folder>', after: ', then restart its runner.' });
  }
  if (machine.agents.length === 0) notes.push({ text: `No agent was found on ${machine.name}. Add one from the agent pill.` });
  return notes;
}

export function boxPlaceholder(taskKey: string | null): string {
  return taskKey ? `Dore on ${taskKey}, or say more` : 'Say what to change';
}

/** The "@" word being typed at the caret: at the start or after a blank, followed by non-blanks. */
export function atWord(text: string, caret: number): { start: number; query: string } | null {
  const before = text.slice(0, caret);
  const match = /(^|\s)@(\S+)$/.exec(before);
  if (!match) return null;
  return { start: before.length - match[2].length - 1, query: match[2] };
}

/** Removes the "@" and its word once something was picked from the popup. */
export function removeAtWord(text: string, at: { start: number; query: string }): string {
  return text.slice(0, at.start) + text.slice(at.start + 1 + at.query.length);
}

/** A box that holds only "/" and a word opens the agent's commands, filtered by that word. */
export function slashQuery(text: string): string | null {
  const match = /^\/(\S*)$/.exec(text);
  return match ? match[1] : null;
}

export function filterCommands<C extends { name: string; description: string }>(commands: readonly C[], query: string): C[] {
  const q = query.toLowerCase();
  return commands.filter((c) => c.name.toLowerCase().includes(q) || c.description.toLowerCase().includes(q));
}

export const commandBoxText = (name: string): string => `/${name} `;
