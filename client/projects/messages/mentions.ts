// "@" suggestions in the message composer: the word being typed, the groups offered for it, what a
// pick inserts, and the ask list a message carries once sent.
import { markMatcher } from '../../core/ui/text-marks.ts';

import type { AgentAsk } from '../../core/api/discuss.ts';

export type { AgentAsk };

export type Candidate =
  | { kind: 'person'; id: string; name: string; note?: string }
  | { kind: 'bot'; id: string; name: string; note?: string }
  | { kind: 'agent'; id: string; name: string; note?: string; ask: AgentAsk }
  | { kind: 'task'; id: string; name: string; title: string; state: string };

export interface Sources {
  /** People who may be mentioned: members other than the reader, guests left out. */
  people: readonly Candidate[];
  bots: readonly Candidate[];
  agents: readonly Candidate[];
  /** Open tasks, newest first. */
  tasks: readonly Candidate[];
}

export const NO_SOURCES: Sources = { people: [], bots: [], agents: [], tasks: [] };

export interface SuggestGroup {
  name: 'People' | 'Bots' | 'Your agents' | 'Tasks';
  items: Candidate[];
}

export interface MentionQuery {
  /** Index of the "@". */
  start: number;
  word: string;
}

const GROUP_MAX = 6;
const WORD_MAX = 30;

/** The "@" word that ends at the caret, when the "@" starts the text or follows white space. */
export function mentionQuery(text: string, caret: number): MentionQuery | null {
  const before = text.slice(0, caret);
  const at = before.lastIndexOf('@');
  if (at < 0) return null;
  if (at > 0 && !/\s/.test(before[at - 1] ?? '')) return null;
  const word = before.slice(at + 1);
  if (word.length > WORD_MAX || /[\s@]/.test(word)) return null;
  return { start: at, word };
}

const has = (hay: string, needle: string) => hay.toLowerCase().includes(needle.toLowerCase());

/** The groups offered for a word, at most six in each, empty groups left out. */
export function suggest(word: string, sources: Sources): SuggestGroup[] {
  const groups: SuggestGroup[] = [
    { name: 'People', items: sources.people.filter((c) => has(c.name, word)) },
    { name: 'Bots', items: sources.bots.filter((c) => has(c.name, word)) },
    { name: 'Your agents', items: sources.agents.filter((c) => has(c.name, word)) },
    { name: 'Tasks', items: sources.tasks.filter((c) => has(c.name, word) || (c.kind === 'task' && has(c.title, word))) },
  ];
  return groups.map((g) => ({ name: g.name, items: g.items.slice(0, GROUP_MAX) })).filter((g) => g.items.length > 0);
}

/** The text after picking a candidate for the "@" word: "@<name> " or "<KEY> " in its place. */
export function insertPick(text: string, query: MentionQuery, pick: Candidate, caret: number): { text: string; caret: number } {
  const inserted = pick.kind === 'task' ? `${pick.name} ` : `@${pick.name} `;
  const next = text.slice(0, query.start) + inserted + text.slice(caret);
  return { text: next, caret: query.start + inserted.length };
}

/** Puts "@" at the caret, with a blank before it unless it starts the text or follows white space. */
export function insertAt(text: string, caret: number, piece: string, blankBefore: boolean): { text: string; caret: number } {
  const needsBlank = blankBefore && caret > 0 && !/\s/.test(text[caret - 1] ?? '');
  const inserted = (needsBlank ? ' ' : '') + piece;
  return { text: text.slice(0, caret) + inserted + text.slice(caret), caret: caret + inserted.length };
}

export interface AskList {
  mentions: string[];
  bots: string[];
  agents: AgentAsk[];
}

/** The "@<name>"s that stand in the text, longer names first (so "@Ann Lee" is not also "@Ann"). */
export function namesIn(text: string, names: readonly string[]): Set<string> {
  const match = markMatcher(names.map((name) => ({ kind: 'person' as const, text: `@${name}` })));
  const found = new Set<string>();
  for (const piece of match?.(text) ?? []) if (typeof piece !== 'string') found.add(piece.text.slice(1));
  return found;
}

/** What a message asks for: each picked person, bot or agent still named in the text, once. */
export function askList(text: string, picked: readonly Candidate[]): AskList {
  const out: AskList = { mentions: [], bots: [], agents: [] };
  const named = namesIn(text, picked.filter((c) => c.kind !== 'task').map((c) => c.name));
  const seen = new Set<string>();
  for (const c of picked) {
    if (c.kind === 'task' || !named.has(c.name)) continue;
    const key = `${c.kind}:${c.id}`;
    if (seen.has(key)) continue;
    seen.add(key);
    if (c.kind === 'person') out.mentions.push(c.id);
    else if (c.kind === 'bot') out.bots.push(c.id);
    else out.agents.push(c.ask);
  }
  return out;
}

/** A bot's note: the first non-empty line of its job, cut to 40 characters. */
export function botNote(job: string): string {
  const line = job.split('\n').map((l) => l.trim()).find((l) => l.length > 0) ?? '';
  return line.length > 40 ? `${line.slice(0, 40)}…` : line;
}
