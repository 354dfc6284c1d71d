// The Ready step: what was set up, and where to go next.
import { firstName } from '../../../core/format/people.ts';
import { shortHome } from '../../shared/project-rules.ts';
import { joinNames, localPart, type SetupFacts } from './steps.ts';

export interface SummaryRow {
  label: string;
  value: string;
  detail: string;
}

export function readyLead(facts: SetupFacts): string {
  const waiting = facts.agent && facts.project ? ` ${facts.agent.name} is waiting in ${facts.project.name}.` : '';
  return `Here is what you set up.${waiting}`;
}

export function readySummary(facts: SetupFacts): SummaryRow[] {
  const inNow = facts.others.map((p) => firstName(p.display_name) || p.email);
  const joined = new Set(facts.others.map((p) => p.email.toLowerCase()));
  const waiting = facts.invited.filter((e) => !joined.has(e.toLowerCase()));
  const m = facts.machine;
  return [
    { label: 'Workspace', value: facts.workspace ?? '', detail: facts.admin ? 'you are its admin' : '' },
    { label: 'Machine', value: m ? m.name : 'Not yet', detail: m ? (m.online ? 'online' : 'offline') : 'Settings, Machines' },
    { label: 'Agent', value: facts.agent ? facts.agent.name : 'Not yet', detail: facts.agent ? 'your default' : 'picked in a session' },
    {
      label: 'People',
      value: inNow.length > 0 ? `${joinNames(inNow)} ${inNow.length === 1 ? 'is' : 'are'} in` : waiting.length > 0 ? 'Invited' : 'Not yet',
      detail: waiting.length > 0 ? `${joinNames(waiting.map(localPart))} ${waiting.length === 1 ? 'joins' : 'join'} on sign-up` : '',
    },
    {
      label: 'Project',
      value: facts.project ? facts.project.name : 'Not yet',
      detail: facts.project ? (facts.project.folder ? shortHome(facts.project.folder) : 'no folder') : '',
    },
  ];
}

export const NEXT_STEPS = [
  { id: 'ask', title: 'Ask about the code', text: "Your agent's panel, on every page, knows the project" },
  { id: 'context', title: 'Write the instructions', text: 'What every agent reads first: how to test, what not to touch' },
  { id: 'task', title: 'Make the first task', text: 'Anyone, or any agent, can claim it' },
] as const;
