// Defensive readers for event fields: a missing or mistyped field takes a neutral value, so one
// odd event from a runner never breaks the whole page.
import type { Person } from '../../../core/api/types.ts';
import type { AgentCommand, AgentOption, AgentOptionChoice, AskOption, FileDiff, Location } from './types.ts';

export type Fields = Record<string, unknown>;

export function isObject(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function str(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : typeof value === 'number' ? String(value) : fallback;
}

export function optStr(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

export function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function objects(value: unknown): Fields[] {
  return list(value).filter(isObject);
}

/** Numbers or numeric strings; anything else is null. */
export function num(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

export function readLocations(value: unknown): Location[] {
  return objects(value).map((l) => ({ path: str(l.path), line: num(l.line) }));
}

export function readDiffs(value: unknown): FileDiff[] {
  return objects(value).map((d) => ({ path: str(d.path), old_text: optStr(d.old_text), new_text: str(d.new_text) }));
}

export function readOptions(value: unknown): AskOption[] {
  return objects(value).map((o) => ({ id: str(o.id), name: str(o.name), kind: str(o.kind) }));
}

export function readPerson(value: unknown): Person | null {
  if (!isObject(value)) return null;
  return { ...value, id: str(value.id), display_name: str(value.display_name) };
}

function readChoice(value: Fields): AgentOptionChoice {
  return { value: str(value.value), name: str(value.name), description: str(value.description) };
}

export function readAgentOptions(value: unknown): AgentOption[] {
  return objects(value).map((o) => ({
    id: str(o.id),
    name: str(o.name),
    description: str(o.description),
    category: str(o.category),
    current: str(o.current),
    choices: objects(o.choices).map(readChoice),
    switch: o.switch === true,
  }));
}

export function readCommands(value: unknown): AgentCommand[] {
  return objects(value).map((c) => ({ name: str(c.name), description: str(c.description) }));
}
