// "What you are setting up": the guide's right-hand column, one row per step.
import { shortHome } from '../../shared/project-rules.ts';
import { firstName } from '../../../core/format/people.ts';
import { joinNames, STEPS, stepDone, teamNames, type GuideStep, type SetupFacts, type StepId } from './steps.ts';

export const SIDE_TITLE = 'What you are setting up';
export const SIDE_INTRO = 'Each step is done by what is true, not by pressing Next. You can come back to any of them.';
export const SIDE_NOTE = 'Agents run on your machines with your own sign-ins. Nothing runs in our cloud.';

export interface SideContext {
  current: GuideStep;
  /** The machine joined while this guide was open. */
  machineJustJoined: boolean;
  /** The project name typed on the project step, before the project exists. */
  projectTyped: string;
}

export interface SideRow {
  id: StepId;
  title: string;
  detail: string;
  done: boolean;
  now: boolean;
}

const isAre = (names: readonly string[]) => (names.length === 1 ? 'is' : 'are');

function row(id: StepId, facts: SetupFacts, ctx: SideContext): Pick<SideRow, 'title' | 'detail'> {
  switch (id) {
    case 'workspace':
      return facts.workspaceId
        ? { title: facts.workspace || 'Your workspace', detail: `your workspace${facts.admin ? ' · you are an admin' : ''}` }
        : { title: 'Your workspace', detail: 'name it now' };
    case 'machine': {
      const m = facts.machine;
      if (!m) return { title: 'Your machine', detail: ctx.current === 'machine' ? 'listening for it' : 'not yet' };
      return { title: m.name, detail: ctx.machineJustJoined ? 'just connected' : m.online ? 'connected' : 'joined, offline now' };
    }
    case 'agent':
      if (facts.agent) return { title: facts.agent.name, detail: 'Home’s agent on this device' };
      return { title: 'Your agent', detail: facts.machine ? 'pick one next' : 'not yet' };
    case 'people': {
      const names = teamNames(facts);
      const title = names.length > 0 ? joinNames(names) : 'Your team';
      if (facts.invited.length > 0) {
        const inNow = facts.others.map((p) => firstName(p.display_name) || p.email);
        return { title, detail: inNow.length > 0 ? `invited · ${joinNames(inNow)} ${isAre(inNow)} in` : 'invited · joins on sign-up' };
      }
      if (facts.others.length > 0) return { title, detail: 'in the workspace' };
      return { title, detail: facts.admin ? 'not yet' : 'added by an admin' };
    }
    case 'project': {
      const p = facts.project;
      if (p) return { title: p.name, detail: p.folder ? `from ${shortHome(p.folder)}` : 'made' };
      const typed = ctx.current === 'project' ? ctx.projectTyped.trim() : '';
      return { title: typed || 'A project', detail: typed ? 'being made' : 'not yet' };
    }
  }
}

export function sideRows(facts: SetupFacts, ctx: SideContext): SideRow[] {
  return STEPS.map((s) => ({ id: s.id, ...row(s.id, facts, ctx), done: stepDone(s.id, facts), now: s.id === ctx.current }));
}
