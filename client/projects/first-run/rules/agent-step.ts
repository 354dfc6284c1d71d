// Texts of the agent step.
import type { RunAgent, RunMachine } from './pick.ts';

/** The lead under "Pick the agent you work with". */
export function agentLead(mine: readonly RunMachine[], shown: RunMachine | null): string {
  if (!shown) return 'Agents are found on a machine you connect. Connect one first.';
  if (mine.every((m) => m.agents.length === 0)) return `No agent was found on ${shown.name} yet. Add one by the command that starts it.`;
  const where = mine.length > 1 ? 'your machines' : shown.name;
  return `These are on ${where}. Each runs on its own sign-in, exactly as you set it up. You can switch for any session.`;
}

/** "<version> · added by its command|found by the runner[ · on <machine>][ · offline]". */
export function agentLine(agent: RunAgent, machine: RunMachine, several: boolean): string {
  const parts = [agent.version ?? '', agent.added ? 'added by its command' : 'found by the runner'].filter(Boolean);
  if (several) parts.push(`on ${machine.name}`);
  if (!machine.online) parts.push('offline');
  return parts.join(' · ');
}

export const agentNote = (machine: string): string =>
  `It runs as you on ${machine}, with the same reach as a command you type there. It asks before it edits or runs anything, until you allow more.`;
