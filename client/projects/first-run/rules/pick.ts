// Which of the reader's machines and agents the first run talks about.
import type { SetupMachine } from './steps.ts';

export interface RunAgent {
  id: string;
  name: string;
  version: string | null;
  added: boolean;
}

export interface RunMachine extends SetupMachine {
  workspace_id: string | null;
  shares: string[];
  agents: RunAgent[];
  created_at?: string;
  owner?: { id: string; display_name: string } | null;
}

export interface RememberedPick {
  machineId: string;
  agentId: string;
}

/** The reader's machines for the run: personal ones (no workspace) that are the reader's own. */
export function ownMachines<M extends RunMachine>(machines: readonly M[], userId: string): M[] {
  return machines.filter((m) => m.workspace_id === null && (!m.owner || m.owner.id === userId));
}

/** The machine shown: the remembered pick's, else the first online one, else the first. */
export function shownMachine<M extends RunMachine>(mine: readonly M[], pick: RememberedPick | null): M | null {
  return mine.find((m) => m.id === pick?.machineId) ?? mine.find((m) => m.online) ?? mine[0] ?? null;
}

/** The picked agent: the remembered pick, while that machine has it. */
export function pickedAgent(machine: RunMachine | null, pick: RememberedPick | null): RunAgent | null {
  if (!machine || !pick || pick.machineId !== machine.id) return null;
  return machine.agents.find((a) => a.id === pick.agentId) ?? null;
}

/**
 * The machine the connect step shows once one exists: the newest joined since the guide asked for
 * one (after "Connect another"), else the newest, else the first online.
 */
export function connectedMachine<M extends RunMachine>(mine: readonly M[], knownBefore: ReadonlySet<string> | null): M | null {
  if (mine.length === 0) return null;
  const fresh = knownBefore ? mine.filter((m) => !knownBefore.has(m.id)) : [];
  const newest = (list: readonly M[]) =>
    list.reduce<M | null>((best, m) => (best === null || (m.created_at ?? '') > (best.created_at ?? '') ? m : best), null);
  return newest(fresh) ?? newest(mine) ?? mine.find((m) => m.online) ?? mine[0];
}

/** After "Connect another", Continue waits until one more machine than before has joined. */
export function anotherJoined(mine: readonly { id: string }[], knownBefore: ReadonlySet<string> | null): boolean {
  if (!knownBefore) return mine.length > 0;
  return mine.filter((m) => !knownBefore.has(m.id)).length > 0;
}
