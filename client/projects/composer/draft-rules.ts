// A draft's seven parts and what the composer says about them: each line's source, how many parts
// have something, and what creating the project makes of them.
import type { Project } from '../../core/api/types.ts';

export interface DraftLine {
  text: string;
  source: { kind: 'you' | 'found' | 'agent' | string; name: string };
}
export interface DraftTask {
  title: string;
  needs: number[];
}
export interface DraftParts {
  goal: DraftLine | null;
  audience: DraftLine | null;
  smallest: DraftLine | null;
  not_doing: DraftLine[];
  decisions: DraftLine[];
  open: DraftLine[];
  tasks: DraftTask[];
}
export interface Draft extends DraftParts {
  idea: string;
}
export interface DraftDetail {
  project: Project;
  draft: Draft;
}

export const emptyDraft = (idea = ''): Draft => ({ idea, goal: null, audience: null, smallest: null, not_doing: [], decisions: [], open: [], tasks: [] });

const line = (v: unknown): DraftLine | null => {
  const l = v as Partial<DraftLine> | null;
  if (!l || typeof l.text !== 'string') return null;
  const s = (l.source ?? {}) as Partial<DraftLine['source']>;
  return { text: l.text, source: { kind: typeof s.kind === 'string' ? s.kind : 'agent', name: typeof s.name === 'string' ? s.name : '' } };
};
const lines = (v: unknown): DraftLine[] => (Array.isArray(v) ? v.map(line).filter((l): l is DraftLine => l !== null) : []);

/** The draft as the server sent it, with anything missing or malformed read as empty. */
export function readDraft(raw: unknown): Draft {
  const d = (raw ?? {}) as Record<string, unknown>;
  const tasks = Array.isArray(d.tasks)
    ? d.tasks.flatMap((t) => {
        const x = t as Partial<DraftTask> | null;
        if (!x || typeof x.title !== 'string') return [];
        return [{ title: x.title, needs: Array.isArray(x.needs) ? x.needs.filter((n): n is number => typeof n === 'number') : [] }];
      })
    : [];
  return {
    idea: typeof d.idea === 'string' ? d.idea : '',
    goal: line(d.goal),
    audience: line(d.audience),
    smallest: line(d.smallest),
    not_doing: lines(d.not_doing),
    decisions: lines(d.decisions),
    open: lines(d.open),
    tasks,
  };
}

/** What `saveDraft` sends: the seven parts without the idea. */
export function partsOf(draft: Draft): DraftParts {
  const { idea: _idea, ...parts } = draft;
  return parts;
}

/** "you", the finding's name or "found", "suggested" for the agent, or the source's name. */
export function sourceWord(source: DraftLine['source']): string {
  if (source.kind === 'you') return 'you';
  if (source.kind === 'found') return source.name || 'found';
  if (source.kind === 'agent') return 'suggested';
  return source.name || 'suggested';
}

/** The three single lines that are set and the four lists that are not empty. */
export function partsWithSomething(d: DraftParts): number {
  return [d.goal, d.audience, d.smallest].filter(Boolean).length + [d.not_doing, d.decisions, d.open, d.tasks].filter((l) => l.length > 0).length;
}

export const partsFooter = (d: DraftParts): string => `${partsWithSomething(d)} of 7 parts have something. Nothing is made until you create it.`;

/** A first task's note: "ready" when it waits for nothing. */
export const taskNote = (t: DraftTask): string => (t.needs.length === 0 ? 'ready' : `waits for ${t.needs.length}`);

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The "What is made" lines of the create dialog: what goes where. */
export function whatIsMade(d: DraftParts): { what: string; where: string }[] {
  const context = [
    d.goal && 'the goal',
    d.audience && 'who it is for',
    d.smallest && 'the smallest version',
    d.not_doing.length > 0 && 'not doing',
    d.open.length > 0 && 'what is still open',
  ].filter((x): x is string => !!x);
  const out: { what: string; where: string }[] = [];
  if (context.length) {
    const text = context.join(', ');
    out.push({ what: text[0].toUpperCase() + text.slice(1), where: 'Context' });
  }
  if (d.decisions.length) out.push({ what: plural(d.decisions.length, 'decision', 'decisions'), where: 'Context, Decisions' });
  if (d.tasks.length) {
    const ready = d.tasks.filter((t) => t.needs.length === 0).length;
    out.push({ what: plural(d.tasks.length, 'task', 'tasks'), where: `Tasks: ${ready} ready, ${d.tasks.length - ready} waiting` });
  }
  return out;
}

export const EMPTY_DRAFT_MADE = 'The draft is empty, so only the project is made.';

/** The toast after creating: "<n> tasks and <m> decisions landed". */
export const landedText = (d: DraftParts): string =>
  `${plural(d.tasks.length, 'task', 'tasks')} and ${plural(d.decisions.length, 'decision', 'decisions')} landed`;

/** The panel's sections, in order, with their headings. */
export const SECTIONS: { part: keyof DraftParts; heading: string }[] = [
  { part: 'goal', heading: 'Goal' },
  { part: 'audience', heading: 'Who it is for' },
  { part: 'smallest', heading: 'The smallest version' },
  { part: 'not_doing', heading: 'Not doing' },
  { part: 'decisions', heading: 'Decisions' },
  { part: 'tasks', heading: 'First tasks' },
  { part: 'open', heading: 'Still open' },
];

/** Why the talk cannot start, or null. A draft's talk needs no shared folder. */
export function talkRefusal(machine: { name: string; online: boolean } | null, agentId: string | null): string | null {
  if (!machine) return 'Connect a machine in Settings to compose with an agent.';
  if (!machine.online) return `${machine.name} is offline.`;
  if (!agentId) return 'Pick an agent to talk it through with.';
  return null;
}

/** The first prompt: the idea, and what was added after a blank line. */
export const talkPrompt = (idea: string, extra: string): string => (extra.trim() ? `${idea}\n\n${extra.trim()}` : idea);

export const AGENT_OPENING =
  'I read the idea first, and what the team already has. Then I ask one thing at a time and fill in the project beside this. Add anything I should know, or just start.';
