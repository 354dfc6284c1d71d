// "Draft with your agent": the words-only session's prompt, when it may start, what its panel says,
// and the answer taken from its last turn.

export type DraftAim = 'description' | 'checklist' | 'improve';

const OPENING =
  'You are helping write a task in Dovrel Dore, in a dialog. Do not change files, run commands, draft a report or name the session: only answer in words.';

const INSTRUCTION: Record<DraftAim, string> = {
  description: 'Write the description of this task.',
  checklist: 'Write the checklist of what done looks like for this task, as a Markdown task list (- [ ] ...), and nothing else.',
  improve: 'Improve these words in the description, keeping what they mean. Answer with only the new words, in Markdown.',
};

const WHOLE_RULE =
  'Answer with only the description, in Markdown: a short paragraph of what and why, then a heading "What done looks like" and a checklist (- [ ] ...). Mention people as @Name and tasks by their key. No preamble.';
const PART_RULE = 'Answer with only the words to put in, in Markdown. No preamble.';

export interface DraftPromptInput {
  aim: DraftAim;
  title: string;
  description: string;
  references: number;
  picked?: string;
}

export function draftPrompt(p: DraftPromptInput): string {
  const lines = [OPENING, '', `The task's title: ${p.title.trim()}`];
  if (p.description.trim() === '') lines.push('Nothing is written in the description yet.');
  else lines.push('What is written so far, in Markdown:', '', p.description);
  if (p.references > 0) {
    lines.push('', p.references === 1 ? 'One reference from the Canvas goes with it.' : `${p.references} references from the Canvas go with it.`);
  }
  if (p.picked && p.picked.trim() !== '') lines.push('', 'The words picked:', p.picked);
  lines.push('', INSTRUCTION[p.aim], p.aim === 'description' ? WHOLE_RULE : PART_RULE);
  return lines.join('\n');
}

export const draftSessionTitle = (title: string): string => `Drafting ${title.trim() || 'a task'}`;

export const TRY_AGAIN_PROMPT = 'Try again: write it another way.';
export const START_FAILED = 'Your agent could not be started.';

export interface DraftMachine {
  name: string;
  online: boolean;
  shares: readonly string[];
  agents: readonly { id: string; name?: string | null }[];
}

/** The tip of "Draft with your agent" and whether it may be pressed. */
export function draftButtonState(
  title: string,
  machines: readonly DraftMachine[] | null,
  machine: DraftMachine | null,
  agentName: string,
): { enabled: boolean; tip: string } {
  if (title.trim() === '') return { enabled: false, tip: 'Write a title first' };
  if (machines === null) return { enabled: false, tip: 'Reading your machines' };
  if (!machine || machine.agents.length === 0) return { enabled: false, tip: 'Connect a machine with an agent first' };
  if (!machine.online) return { enabled: false, tip: `${machine.name} is offline` };
  if (machine.shares.length === 0) return { enabled: false, tip: `${machine.name} shares no folder yet` };
  return { enabled: true, tip: `${agentName} writes the description from the title, what is mentioned and the references` };
}

/** A whole answer wrapped in one fence marked markdown, md or nothing loses the fence. */
export function unfence(answer: string): string {
  const m = /^\s*```(markdown|md)?[ \t]*\n([\s\S]*?)\n?```\s*$/i.exec(answer);
  if (!m || m[2].includes('\n```')) return answer.trim();
  return m[2].trim();
}

export type DraftPhase =
  | { phase: 'starting' }
  | { phase: 'start-failed'; message: string }
  | { phase: 'writing' }
  | { phase: 'done'; answer: string; seconds: number }
  | { phase: 'stopped'; reason: string };

export interface DraftTurn {
  /** The session's state as the server gives it. */
  state: string | null;
  /** Text parts of its latest answer since the prompt was sent, with their times. */
  parts: readonly { text: string; at: string }[];
  /** Whether a turn has ended since the prompt was sent. */
  turnEnded: boolean;
}

/** Where a drafting session stands, from its state and the parts of its answer. */
export function draftPhase(turn: DraftTurn): DraftPhase {
  const answer = turn.parts.map((p) => p.text).join('');
  if (turn.state === 'waiting_on_you') return { phase: 'stopped', reason: 'It is asking you something in its session.' };
  if (turn.state === 'machine_offline') return { phase: 'stopped', reason: 'Its machine went offline.' };
  const over = turn.state === 'ended' || turn.state === 'failed';
  if ((turn.turnEnded || turn.state === 'idle') && answer.trim() !== '') {
    const first = Date.parse(turn.parts[0].at);
    const last = Date.parse(turn.parts[turn.parts.length - 1].at);
    const seconds = Math.max(1, Math.round(((Number.isNaN(last - first) ? 0 : last - first)) / 1000));
    return { phase: 'done', answer: unfence(answer), seconds };
  }
  if (over) return { phase: 'stopped', reason: 'Its session ended before it answered.' };
  if (turn.state === null || turn.state === 'starting') return { phase: 'starting' };
  return { phase: 'writing' };
}

/** "wrote this from the title[, your words][ and <n> reference(s)]". */
export function wroteFrom(yourWords: boolean, references: number): string {
  const words = yourWords ? ', your words' : '';
  const refs = references === 0 ? '' : references === 1 ? ' and 1 reference' : ` and ${references} references`;
  return `wrote this from the title${words}${refs}`;
}

/** "Add below yours": the reader's words, a blank line, then the draft. */
export function addBelow(yours: string, draft: string): string {
  return `${yours.replace(/\s+$/, '')}\n\n${draft}`;
}

interface LooseEvent {
  created_at?: string;
  update?: { type: string; [field: string]: unknown };
}

/** The answer since the latest prompt, read from the session's events and state. */
export function draftTurnFrom(events: readonly LooseEvent[], state: string | null): DraftTurn {
  let from = events.length;
  while (from > 0 && events[from - 1].update?.type !== 'prompt') from--;
  const prompted = from > 0;
  const parts: { text: string; at: string }[] = [];
  for (const e of events.slice(from)) {
    const u = e.update;
    if (u?.type === 'agent_text' && typeof u.text === 'string') parts.push({ text: u.text, at: e.created_at ?? '' });
  }
  const settled = state === 'idle' || state === 'ended' || state === 'failed';
  return { state: prompted || state !== 'idle' ? state : 'running', parts, turnEnded: prompted && settled };
}
