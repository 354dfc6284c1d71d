// The scripted turn of an agent asked in a Discuss thread: it reads the shared folder it was given
// (the README's first lines and a search for the longest word of the question) and answers in words.
// It changes no file; the server posts the answer in the thread as the agent's, for its owner.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { git, isRepository } from './git.ts';
import { withoutMentions } from './review-turn.ts';
import { pause, searchWord } from './turn.ts';

export interface ThreadTurnInput {
  /** A folder this machine shares, or null for an answer from the thread alone. */
  folder: string | null;
  agentName: string;
  question: string;
  /** Who asked, by first name. */
  asker: string;
  paceMs: number;
  signal: AbortSignal;
}

const MAX_HITS = 3;

/** The README's first paragraph that is not a heading, on one line. */
export function readmeLine(text: string): string | null {
  const paragraph = text
    .split(/\n\s*\n/)
    .map((p) => p.replace(/\s+/g, ' ').trim())
    .find((p) => p !== '' && !p.startsWith('#'));
  return paragraph ? (paragraph.length > 200 ? `${paragraph.slice(0, 199)}…` : paragraph) : null;
}

async function where(folder: string, word: string): Promise<string[]> {
  if (!(await isRepository(folder))) return [];
  // A fixed string after -e: nothing in the question is read as an option or a pattern.
  const found = await git(folder, 'grep', '-n', '-I', '-i', '-F', '--max-count', '1', '-e', word, '--');
  if (found.code !== 0) return [];
  return found.stdout
    .split('\n')
    .filter(Boolean)
    .slice(0, MAX_HITS)
    .map((line) => {
      const [file, number] = line.split(':');
      return `\`${file}\` line ${number}`;
    });
}

export async function playThreadTurn(t: ThreadTurnInput): Promise<string> {
  const question = withoutMentions(t.question);
  await pause(t.paceMs, t.signal);
  if (t.folder === null) {
    await pause(t.paceMs, t.signal);
    return `${t.asker}, I have no folder to look in from here, so this is from the thread alone: “${question.slice(0, 300)}” needs someone who knows the code. Share a folder and ask me again.`;
  }
  const name = path.basename(t.folder);
  const readme = path.join(t.folder, 'README.md');
  const about = existsSync(readme) ? readmeLine(readFileSync(readme, 'utf8').slice(0, 20_000)) : null;
  await pause(t.paceMs, t.signal);
  const word = searchWord(question);
  const hits = await where(t.folder, word);
  await pause(t.paceMs, t.signal);
  const lines = [`I looked in ${name} for “${word}”.`];
  lines.push(hits.length ? `It comes up in ${hits.join(', ')}.` : 'Nothing in the folder mentions it.');
  if (about) lines.push(`The README says: “${about}”`);
  lines.push(hits.length ? `${t.asker}, start with the first of those.` : `${t.asker}, it may be named differently; tell me more and I will look again.`);
  return lines.join(' ');
}
