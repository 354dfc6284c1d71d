// The welcome card: shown to someone another person added to the project in the last two weeks,
// until they close it.
import { firstName } from '../../core/format/people.ts';

export const WELCOME_DAYS = 14;
const DAY = 86_400_000;

export interface WelcomeInput {
  me: { id: string; display_name: string };
  projectName: string;
  goal: string;
  /** When and by whom the reader was added; null when the project's people were not read. */
  addedAt: string | null;
  addedBy: { id: string; display_name: string } | null;
  hasMachine: boolean;
  /** Ready tasks nobody holds; null while unknown. */
  ready: number | null;
  shut: boolean;
  now: number;
}

export interface WelcomeCardInfo {
  title: string;
  line: string;
  cards: { title: string; tag: string; text: string; action: string; to: 'context' | 'tasks' | 'machines' }[];
}

const weekday = new Intl.DateTimeFormat('en-US', { weekday: 'long' });
const monthDay = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });

function midnight(at: number): number {
  const d = new Date(at);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** "today", "yesterday", "on Tuesday" within the week, else "on Dec 3". */
export function addedWhen(addedAt: number, now: number): string {
  const days = Math.round((midnight(now) - midnight(addedAt)) / DAY);
  if (days <= 0) return 'today';
  if (days === 1) return 'yesterday';
  if (days < 7) return `on ${weekday.format(addedAt)}`;
  return `on ${monthDay.format(addedAt)}`;
}

export function withFullStop(text: string): string {
  const t = text.trim();
  if (t === '') return '';
  return /[.?!…]$/.test(t) ? t : `${t}.`;
}

export function welcomeCard(input: WelcomeInput): WelcomeCardInfo | null {
  if (input.shut || !input.addedAt || !input.addedBy || input.addedBy.id === input.me.id) return null;
  const at = Date.parse(input.addedAt);
  if (Number.isNaN(at) || input.now - at > WELCOME_DAYS * DAY || at > input.now + DAY) return null;
  const goal = withFullStop(input.goal);
  const tail = input.hasMachine ? ', and your agent in the panel knows the project.' : '; connect a machine when you want an agent to work for you.';
  const line = [`${firstName(input.addedBy.display_name)} added you ${addedWhen(at, input.now)}.`, goal, `You can read everything the team shares now${tail}`]
    .filter((part) => part !== '')
    .join(' ');
  const ready = input.ready ?? 0;
  const cards: WelcomeCardInfo['cards'] = [
    {
      title: 'Read the instructions',
      tag: '2 min',
      text: `What agents are told about ${input.projectName}, and the decisions so far.`,
      action: 'Open Context',
      to: 'context',
    },
    {
      title: 'Pick up a task',
      tag: `${ready} ready`,
      text: ready > 0 ? 'Ready tasks nobody holds yet.' : 'Nothing is ready yet. Tasks show here once someone makes them.',
      action: 'Open Tasks',
      to: 'tasks',
    },
  ];
  if (!input.hasMachine) {
    cards.push({
      title: 'Connect a machine',
      tag: 'about 2 min',
      text: 'Your agent runs on your own computer, with your own sign-in.',
      action: 'Connect a machine',
      to: 'machines',
    });
  }
  return { title: `Welcome to ${input.projectName}, ${firstName(input.me.display_name)}`, line, cards };
}

export const WELCOME_CLOSE = 'Close the welcome';
