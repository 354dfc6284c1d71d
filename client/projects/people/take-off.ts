// The words of the "Leave" / "Take off" dialog and what follows it.
import { firstName, joinAnd } from './words.ts';
import type { ProjectPerson } from './types.ts';

export interface TakeOffTexts {
  title: string;
  lead: string;
  losesHeading: string;
  loses: string[];
  keepsHeading: string;
  keeps: string[];
  confirm: string;
  done: string;
}

export const TAKE_OFF_FAILED = 'That did not work. Try again.';

export function takeOffTexts(person: ProjectPerson, self: boolean, project: string, workspace: string): TakeOffTexts {
  const first = firstName(person.user.display_name);
  const you = self ? 'you' : first;
  const loses = [`${project}’s tasks, Discuss, Canvas and record.`];
  if (person.shared_sessions > 0) {
    loses.push(`The session${person.shared_sessions === 1 ? '' : 's'} others shared with ${you} here.`);
  }
  if (person.holds.length > 0) {
    const keys = person.holds.map((h) => h.key);
    loses.push(`${joinAnd(keys)} ${keys.length === 1 ? 'goes' : 'go'} back to Ready.`);
  }
  const keeps = [`${workspace}, and the other projects ${self ? 'you are' : `${first} is`} in.`];
  if ((person.sessions ?? 0) > 0) {
    const own = self ? 'Your' : `${first}’s`;
    keeps.push(
      person.running_sessions > 0
        ? `${own} own sessions here keep running.`
        : `${own} own sessions here stay, but ${you} can no longer open them.`,
    );
  }
  keeps.push('Direct messages.');
  return {
    title: self ? `Leave ${project}?` : `Take ${first} off ${project}?`,
    lead: `${project} is open only to the people added.`,
    losesHeading: self ? 'You lose' : `${first} loses`,
    loses,
    keepsHeading: self ? 'You keep' : `${first} keeps`,
    keeps,
    confirm: self ? `Leave ${project}` : `Take ${first} off`,
    done: self ? `You left ${project}` : `${first} is off ${project}`,
  };
}
