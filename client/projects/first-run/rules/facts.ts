// The set-up facts, put together from what the client has read.
import { ownMachines, pickedAgent, shownMachine, type RememberedPick, type RunMachine } from './pick.ts';
import type { SetupFacts, SetupPerson } from './steps.ts';

export interface FactsInput {
  userId: string;
  workspace: { id: string; name: string; role: string } | null;
  machines: readonly RunMachine[];
  members: readonly { user: { id: string; display_name: string; email: string } }[];
  invited: readonly string[];
  projects: readonly { name: string; status: string; repository: { folder: string } | null }[];
  /** The project made in this run, which wins over the list. */
  made: { name: string; repository: { folder: string } | null } | null;
  pick: RememberedPick | null;
}

export function setupFacts(input: FactsInput): SetupFacts {
  const machine = shownMachine(ownMachines(input.machines, input.userId), input.pick);
  const agent = pickedAgent(machine, input.pick);
  const others: SetupPerson[] = input.members
    .filter((m) => m.user.id !== input.userId)
    .map((m) => ({ display_name: m.user.display_name, email: m.user.email }));
  const project = input.made ?? input.projects.find((p) => p.status !== 'draft') ?? null;
  return {
    workspace: input.workspace?.name ?? null,
    workspaceId: input.workspace?.id ?? null,
    admin: input.workspace?.role === 'admin',
    machine: machine ? { id: machine.id, name: machine.name, online: machine.online } : null,
    agent: agent ? { id: agent.id, name: agent.name } : null,
    others,
    invited: [...input.invited],
    project: project ? { name: project.name, folder: project.repository?.folder ?? null } : null,
  };
}
