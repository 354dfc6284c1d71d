// What the pickers list: members without guests, the reader marked "you"; the assignment picker adds
// "Anyone in the project" first.
import type { Person } from '../../../core/api/types.ts';

export interface PersonChoice {
  /** Null for "Anyone in the project". */
  id: string | null;
  name: string;
  /** "you" beside the reader. */
  mark: string | null;
}

export const ANYONE = 'Anyone in the project';

const isGuest = (p: Person): boolean => p.project_role === 'guest' || p.workspace_role === 'guest' || p.role === 'guest';

export function personChoices(people: readonly Person[], readerId: string | null, withAnyone: boolean): PersonChoice[] {
  const members = people
    .filter((p) => !isGuest(p))
    .map((p): PersonChoice => ({ id: p.id, name: p.display_name, mark: p.id === readerId ? 'you' : null }));
  return withAnyone ? [{ id: null, name: ANYONE, mark: null }, ...members] : members;
}

/** The block dialog's preselection: the first member other than the reader. */
export function firstOther(people: readonly Person[], readerId: string | null): string | null {
  return personChoices(people, readerId, false).find((c) => c.id !== readerId)?.id ?? null;
}

export type LabelEnter = { kind: 'toggle'; index: number } | { kind: 'make' } | { kind: 'none' };

/**
 * What Enter does in the label picker: toggle the highlighted label, else make the typed name, else
 * toggle the first match.
 */
export function labelEnter(highlight: number | null, matches: number, canMake: boolean): LabelEnter {
  if (highlight !== null && highlight >= 0 && highlight < matches) return { kind: 'toggle', index: highlight };
  if (canMake) return { kind: 'make' };
  if (matches > 0) return { kind: 'toggle', index: 0 };
  return { kind: 'none' };
}

/** The label picker's empty words. */
export function labelsEmpty(labelCount: number): string {
  return labelCount === 0 ? 'No labels yet. Type a name to make one' : 'Type a new name to make a label';
}

/**
 * The project's people as persons carrying their roles, from the `projectPeople` answer whose entries
 * hold the person under `user` (a bare person is taken as it is).
 */
export function membersOf(entries: readonly unknown[]): Person[] {
  const out: Person[] = [];
  for (const entry of entries) {
    if (!entry || typeof entry !== 'object') continue;
    const e = entry as Record<string, unknown>;
    const user = (e.user && typeof e.user === 'object' ? e.user : e) as Record<string, unknown>;
    if (typeof user.id !== 'string') continue;
    out.push({ ...user, id: user.id, display_name: typeof user.display_name === 'string' ? user.display_name : '', project_role: e.project_role ?? user.project_role, workspace_role: e.workspace_role ?? user.workspace_role });
  }
  return out;
}
