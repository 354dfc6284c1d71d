// The project's instructions: one Markdown page every agent and bot reads first.
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { recordEvent } from './record-log.ts';
import type { Person } from './types.ts';

export const INSTRUCTIONS_MAX = 20_000;

export interface Instructions {
  text: string;
  by: Person | null;
  at: string | null;
}

export const recordInstructionsDomain = defineDomain({
  name: 'record-instructions',
  /** By project id. */
  empty: () => ({ byProject: new Map<string, Instructions>() }),
});

export function instructionsOf(core: StoreCore, projectId: string): Instructions {
  return core.state(recordInstructionsDomain).byProject.get(projectId) ?? { text: '', by: null, at: null };
}

/** Saves the page; saving the same words again changes nothing and tells nobody. */
export function setInstructions(core: StoreCore, projectId: string, userId: string, text: string, at?: string): Instructions {
  const cleaned = text.replace(/\s+$/, '').slice(0, INSTRUCTIONS_MAX);
  const now = instructionsOf(core, projectId);
  if (cleaned === now.text) return now;
  const next: Instructions = { text: cleaned, by: person(core, userId), at: at ?? core.now() };
  core.state(recordInstructionsDomain).byProject.set(projectId, next);
  recordEvent(core, projectId, 'instructions.changed', userId, { words: wordCount(cleaned) }, at);
  return next;
}

export const wordCount = (text: string): number => (text.match(/\S+/g) ?? []).length;
