// The first run's steps and when each counts as done: worked out from what is true on the server,
// never from which buttons were pressed, so the guide can be left and picked up again.
import { firstName } from '../../../core/format/people.ts';

export type StepId = 'workspace' | 'machine' | 'agent' | 'people' | 'project';
export type GuideStep = Exclude<StepId, 'workspace'> | 'ready';

export interface StepInfo {
  id: StepId;
  label: string;
  hint: string;
}

export const STEPS: readonly StepInfo[] = [
  { id: 'workspace', label: 'Workspace', hint: 'Name your team' },
  { id: 'machine', label: 'Connect a machine', hint: 'Where agents run' },
  { id: 'agent', label: 'Pick an agent', hint: 'Who does the work' },
  { id: 'people', label: 'Invite your team', hint: 'Optional' },
  { id: 'project', label: 'Start a project', hint: 'Your first codebase' },
];

export const READY_LABEL = 'Ready';

/** The guide's own order: the workspace step is done before the guide opens. */
export const GUIDE_STEPS: readonly GuideStep[] = ['machine', 'agent', 'people', 'project', 'ready'];

export interface SetupMachine {
  id: string;
  name: string;
  online: boolean;
}

export interface SetupPerson {
  display_name: string;
  email: string;
}

/** What the set-up is judged by. */
export interface SetupFacts {
  workspace: string | null;
  workspaceId: string | null;
  admin: boolean;
  machine: SetupMachine | null;
  agent: { id: string; name: string } | null;
  /** Members other than the reader. */
  others: SetupPerson[];
  /** Addresses invited during this run. */
  invited: string[];
  project: { name: string; folder: string | null } | null;
}

export function stepDone(step: StepId, facts: SetupFacts): boolean {
  switch (step) {
    case 'workspace':
      return facts.workspaceId !== null;
    case 'machine':
      return facts.machine !== null;
    case 'agent':
      return facts.agent !== null;
    case 'people':
      return !facts.admin || facts.others.length > 0 || facts.invited.length > 0;
    case 'project':
      return facts.project !== null;
  }
}

export function doneCount(facts: SetupFacts): number {
  return STEPS.filter((s) => stepDone(s.id, facts)).length;
}

export const allDone = (facts: SetupFacts): boolean => doneCount(facts) === STEPS.length;

/** "a", "a and b", "a, b and <n> more". */
export function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? '';
  if (names.length === 2) return `${names[0]} and ${names[1]}`;
  return `${names[0]}, ${names[1]} and ${names.length - 2} more`;
}

/** The part of an address before "@". */
export const localPart = (email: string): string => email.split('@')[0] ?? email;

/** The people of the team as the guide names them: members' first names, then the invited addresses' local parts. */
export function teamNames(facts: Pick<SetupFacts, 'others' | 'invited'>): string[] {
  const taken = new Set(facts.others.map((p) => p.email.toLowerCase()));
  return [
    ...facts.others.map((p) => firstName(p.display_name) || localPart(p.email)),
    ...facts.invited.filter((e) => !taken.has(e.toLowerCase())).map(localPart),
  ];
}

/** The outcome beside a done step in the step list; null while it is not done. */
export function outcome(step: StepId, facts: SetupFacts): string | null {
  if (!stepDone(step, facts)) return null;
  switch (step) {
    case 'workspace':
      return facts.workspace ?? '';
    case 'machine':
      return `${facts.machine!.name}, ${facts.machine!.online ? 'online' : 'offline'}`;
    case 'agent':
      return facts.agent!.name;
    case 'people': {
      const names = teamNames(facts);
      return names.length > 0 ? joinNames(names) : 'Not for you to do';
    }
    case 'project':
      return facts.project!.name;
  }
}

/** Where the guide goes after a step. */
export function nextStep(step: GuideStep): GuideStep {
  const i = GUIDE_STEPS.indexOf(step);
  return GUIDE_STEPS[Math.min(i + 1, GUIDE_STEPS.length - 1)];
}
