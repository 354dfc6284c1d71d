// The scripted turn of a words-only session: the agent answers in words and touches no file. Asked
// to write a task, it writes the description, a checklist or better words from what the prompt
// gives; asked again, it writes it another way.
import { chunks, pause, type Update } from './turn.ts';

export interface WordsTurnInput {
  text: string;
  /** The session's name: "Drafting <title>" for a task being written. */
  title: string;
  number: number;
  paceMs: number;
  signal: AbortSignal;
  send(update: Update): void;
}

type Aim = 'description' | 'checklist' | 'improve';

export interface DraftAsk {
  aim: Aim;
  title: string;
  picked: string;
}

/** What a task-writing prompt asks for, or null when the text is not one. */
export function readDraftAsk(text: string): DraftAsk | null {
  const title = /^The task's title: (.*)$/m.exec(text)?.[1]?.trim();
  if (title === undefined) return null;
  const picked = /\nThe words picked:\n([\s\S]*?)\n\n/.exec(text)?.[1] ?? '';
  const aim: Aim = text.includes('\nWrite the checklist of what done looks like')
    ? 'checklist'
    : text.includes('\nImprove these words in the description')
      ? 'improve'
      : 'description';
  return { aim, title, picked };
}

const sentence = (words: string): string => {
  const t = words.replace(/\s+/g, ' ').trim().replace(/[.!?]*$/, '');
  return t ? `${t[0].toUpperCase()}${t.slice(1)}.` : '';
};

function checklist(title: string, variant: number): string {
  const lists = [
    [`${sentence(title).slice(0, -1)} works on the main paths`, 'A test shows it and fails without the change', 'The task says what changed'],
    ['The smallest change that does it is made', `Someone other than the author tried ${title.toLowerCase()}`, 'Nothing else changed on the way'],
  ];
  return lists[variant % lists.length].map((l) => `- [ ] ${l}`).join('\n');
}

/** The answer for a task-writing ask; `variant` makes a second try read differently. */
export function draftAnswer(ask: DraftAsk, variant: number): string {
  if (ask.aim === 'checklist') return checklist(ask.title, variant);
  if (ask.aim === 'improve') return sentence(ask.picked) || sentence(ask.title);
  const why = [
    `${sentence(ask.title)} Today it gets in the way of the people who need it, so it comes first.`,
    `This task is about one thing: ${ask.title.trim().toLowerCase()}. Doing it now keeps the rest of the work simple.`,
  ][variant % 2];
  return ['```markdown', why, '', '### What done looks like', '', checklist(ask.title, variant), '```'].join('\n');
}

export async function playWordsTurn(t: WordsTurnInput): Promise<void> {
  const ask = readDraftAsk(t.text);
  const drafted = /^Drafting (.+)$/.exec(t.title)?.[1];
  let answer: string;
  if (ask) answer = draftAnswer(ask, 0);
  else if (drafted) answer = draftAnswer({ aim: 'description', title: drafted, picked: '' }, Math.max(0, t.number - 1));
  else answer = `In a few words: ${sentence(t.text.split('\n')[0] ?? '') || 'yes.'}`;
  await pause(t.paceMs, t.signal);
  for (const piece of chunks(answer)) {
    t.send({ type: 'agent_text', text: piece });
    await pause(Math.max(1, Math.round(t.paceMs / 4)), t.signal);
  }
}
