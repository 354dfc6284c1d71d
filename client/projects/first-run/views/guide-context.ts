// What every step of the guide is given.
import type { Me, Project, Workspace } from '../../../core/api/types.ts';
import type { Machine } from '../../../agents/machines/rules/index.ts';
import type { GuideStep, SetupFacts } from '../rules/steps.ts';
import type { RememberedPick } from '../rules/pick.ts';

export interface StepProps {
  me: Me;
  workspace: Workspace;
  facts: SetupFacts;
  projects: readonly Project[];
  /** The reader's own personal machines; null while the first read is out. */
  mine: Machine[] | null;
  machinesError: string | null;
  reloadMachines: () => void;
  pick: RememberedPick | null;
  setPick: (pick: RememberedPick) => void;
  invited: readonly string[];
  addInvited: (emails: readonly string[]) => void;
  /** The project made in this run. */
  made: Project | null;
  setMade: (project: Project) => void;
  setTyped: (name: string) => void;
  go: (step: GuideStep) => void;
  next: () => void;
  /** Leaves the guide for an address once the projects are read again. */
  leave: (address: string) => Promise<void>;
}
