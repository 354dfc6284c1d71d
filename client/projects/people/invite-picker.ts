// The "Find a person" picker of the invite dialog for project admins who are not workspace admins.
import type { WorkspaceMember } from './types.ts';

export const PICKER_LIMIT = 6;

export interface PickerRow {
  member: WorkspaceMember;
  /** Already in the project: listed last, and not pickable. */
  inProject: boolean;
}

export interface PickerView {
  rows: PickerRow[];
  /** What shows when no row does. */
  empty: string | null;
}

export function pickerView(
  members: readonly WorkspaceMember[],
  picked: ReadonlySet<string>,
  inProject: ReadonlySet<string>,
  query: string,
  workspace: string,
): PickerView {
  const left = members.filter((m) => !picked.has(m.user.id));
  if (left.length === 0) return { rows: [], empty: `Everyone in ${workspace} is picked` };
  const q = query.trim().toLowerCase();
  const found = left.filter((m) => !q || m.user.display_name.toLowerCase().includes(q) || (m.user.email ?? '').toLowerCase().includes(q));
  const rows = [
    ...found.filter((m) => !inProject.has(m.user.id)).map((member) => ({ member, inProject: false })),
    ...found.filter((m) => inProject.has(m.user.id)).map((member) => ({ member, inProject: true })),
  ].slice(0, PICKER_LIMIT);
  return { rows, empty: rows.length ? null : 'No person matches' };
}

/** The next pickable row from `from` in the direction given, wrapping; -1 when none can be picked. */
export function stepPick(rows: readonly PickerRow[], from: number, step: 1 | -1): number {
  for (let i = 1; i <= rows.length; i++) {
    const at = (((from + step * i) % rows.length) + rows.length) % rows.length;
    if (!rows[at].inProject) return at;
  }
  return -1;
}
