// The project's memory: short facts agents are told before they start. Agents, pages sent from the
// browser and Discuss suggest lines; a person accepts or dismisses them. Lines a person writes are
// accepted at once. Only accepted lines reach agents.
import { badRequest, conflict, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { recordEvent } from './record-log.ts';
import { newId } from './secrets.ts';
import type { Person } from './types.ts';

export const MEMORY_MAX = 2000;

export type MemoryState = 'suggested' | 'accepted' | 'dismissed';
export type MemorySource = 'session' | 'thread' | 'browser' | 'hand';

export interface MemoryEntry {
  id: string;
  project_id: string;
  text: string;
  state: MemoryState;
  source: MemorySource;
  /** Read only in its owner's talks with the bot; only the owner sees it. */
  personal: boolean;
  owner_id: string | null;
  bot: { id: string; name: string } | null;
  task: { key: string; number: number } | null;
  agent: string | null;
  agent_name: string | null;
  reference: { id: string; site: string | null; note: string | null } | null;
  suggested_by: Person | null;
  reviewed_by: Person | null;
  session_id: string | null;
  created_at: string;
  updated_at: string;
}

/** What a suggestion carries besides its text; everything but the source is optional. */
export interface MemorySuggestion {
  text: string;
  source: Exclude<MemorySource, 'hand'>;
  session_id?: string | null;
  agent?: string | null;
  agent_name?: string | null;
  task?: { key: string; number: number } | null;
  reference?: { id: string; site: string | null; note: string | null } | null;
  bot?: { id: string; name: string } | null;
  /** When the seed writes the past. */
  at?: string;
}

export const recordMemoryDomain = defineDomain({
  name: 'record-memory',
  /** By project id, oldest first. */
  empty: () => ({ lines: new Map<string, MemoryEntry[]>() }),
});

const linesOf = (core: StoreCore, projectId: string): MemoryEntry[] => {
  const all = core.state(recordMemoryDomain).lines;
  let list = all.get(projectId);
  if (!list) {
    list = [];
    all.set(projectId, list);
  }
  return list;
};

const clean = (text: string): string => text.trim().slice(0, MEMORY_MAX);

/** What every memory event says of its line: the text, and the agent when one suggested it. */
function eventPayload(line: MemoryEntry): Record<string, unknown> {
  return {
    memory_id: line.id,
    text: line.text,
    source: line.source,
    agent: line.agent_name ?? line.agent,
    task: line.task,
    session_id: line.session_id,
    personal: line.personal,
  };
}

/**
 * A line goes to the project's review; agents read it only once a person accepts it. Sessions,
 * the Canvas and Discuss all suggest through here.
 */
export function suggestMemory(core: StoreCore, projectId: string, userId: string | null, input: MemorySuggestion): MemoryEntry {
  const at = input.at ?? core.now();
  const line: MemoryEntry = {
    id: newId('mem'),
    project_id: projectId,
    text: clean(input.text),
    state: 'suggested',
    source: input.source,
    personal: false,
    owner_id: userId,
    bot: input.bot ?? null,
    task: input.task ?? null,
    agent: input.agent ?? null,
    agent_name: input.agent_name ?? null,
    reference: input.reference ?? null,
    suggested_by: userId === null ? null : person(core, userId),
    reviewed_by: null,
    session_id: input.session_id ?? null,
    created_at: at,
    updated_at: at,
  };
  linesOf(core, projectId).push(line);
  recordEvent(core, projectId, 'memory.suggested', userId, eventPayload(line), input.at);
  return line;
}

/** A line a person writes is kept at once. */
export function writeMemory(
  core: StoreCore,
  projectId: string,
  userId: string,
  input: { text: string; personal?: boolean; bot?: { id: string; name: string } | null; at?: string },
): MemoryEntry {
  const at = input.at ?? core.now();
  const me = person(core, userId);
  const line: MemoryEntry = {
    id: newId('mem'),
    project_id: projectId,
    text: clean(input.text),
    state: 'accepted',
    source: 'hand',
    // Only a bot's lines can be kept for one person's talks with it.
    personal: input.bot ? input.personal === true : false,
    owner_id: userId,
    bot: input.bot ?? null,
    task: null,
    agent: null,
    agent_name: null,
    reference: null,
    suggested_by: me,
    reviewed_by: me,
    session_id: null,
    created_at: at,
    updated_at: at,
  };
  linesOf(core, projectId).push(line);
  recordEvent(core, projectId, 'memory.written', userId, eventPayload(line), input.at);
  return line;
}

/** Personal lines are seen by their owner alone. */
const visibleTo = (line: MemoryEntry, readerId: string | null): boolean => !line.personal || line.owner_id === readerId;

function lineFor(core: StoreCore, projectId: string, userId: string, memoryId: string): MemoryEntry {
  const line = linesOf(core, projectId).find((m) => m.id === memoryId);
  if (!line || !visibleTo(line, userId)) throw notFound('That memory line does not exist.');
  return line;
}

export function editMemory(core: StoreCore, projectId: string, userId: string, memoryId: string, text: string): MemoryEntry {
  const line = lineFor(core, projectId, userId, memoryId);
  if (line.state === 'dismissed') throw conflict('That memory line was set aside.', 'dismissed');
  const cleaned = clean(text);
  if (!cleaned) throw badRequest('A memory line needs words.');
  if (cleaned === line.text) return line;
  line.text = cleaned;
  line.updated_at = core.now();
  recordEvent(core, projectId, 'memory.edited', userId, eventPayload(line));
  return line;
}

/** Accepting keeps a suggested line; dismissing sets aside a suggested or a kept one. */
export function reviewMemory(core: StoreCore, projectId: string, userId: string, memoryId: string, verdict: 'accept' | 'dismiss', at?: string): MemoryEntry {
  const line = lineFor(core, projectId, userId, memoryId);
  if (line.state === 'dismissed' || (verdict === 'accept' && line.state === 'accepted')) {
    throw conflict('That memory line was reviewed already.', 'reviewed');
  }
  line.state = verdict === 'accept' ? 'accepted' : 'dismissed';
  line.reviewed_by = person(core, userId);
  line.updated_at = at ?? core.now();
  recordEvent(core, projectId, verdict === 'accept' ? 'memory.accepted' : 'memory.dismissed', userId, eventPayload(line), at);
  return line;
}

/** Every line of the project the reader may see, dismissed ones included, oldest first. */
export function memoryOf(core: StoreCore, projectId: string, readerId: string | null = null): MemoryEntry[] {
  return linesOf(core, projectId).filter((m) => visibleTo(m, readerId));
}

/** Lines waiting for a person to accept them (the inbox counts these). */
export function waitingMemory(core: StoreCore, projectId: string): MemoryEntry[] {
  return linesOf(core, projectId).filter((m) => m.state === 'suggested' && !m.personal);
}

/** What every agent of the project reads: accepted lines for everyone, not kept for one bot. */
export function acceptedMemory(core: StoreCore, projectId: string): MemoryEntry[] {
  return linesOf(core, projectId).filter((m) => m.state === 'accepted' && m.bot === null && !m.personal);
}

export function memoryById(core: StoreCore, projectId: string, memoryId: string): MemoryEntry | undefined {
  return linesOf(core, projectId).find((m) => m.id === memoryId);
}

/** The line as the client reads it. */
export function memoryWire(line: MemoryEntry) {
  return {
    id: line.id,
    text: line.text,
    state: line.state,
    source: line.source,
    personal: line.personal,
    bot: line.bot,
    task: line.task,
    agent: line.agent,
    agent_name: line.agent_name,
    reference: line.reference,
    suggested_by: line.suggested_by,
    reviewed_by: line.reviewed_by,
    session_id: line.session_id,
    created_at: line.created_at,
    updated_at: line.updated_at,
  };
}
