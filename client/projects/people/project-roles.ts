// The rows of "People’s roles": who holds a project role, what can be changed, and why not.
import { onlyAdmin } from './person-menu.ts';
import type { ProjectFacts, ProjectPerson } from './types.ts';

export interface RoleRow {
  person: ProjectPerson;
  /** "you", "admin of <workspace>", "guest". */
  tags: string[];
  roleLocked: boolean;
  /** "Leave" or "Take off", with the reason it is disabled; null when not offered. */
  remove: { label: 'Leave' | 'Take off'; disabled?: string } | null;
}

export function roleRows(
  people: readonly ProjectPerson[],
  readerId: string,
  editable: boolean,
  project: ProjectFacts,
  workspace: string,
): RoleRow[] {
  return people
    .filter((p) => p.project_role !== null)
    .map((person) => {
      const self = person.user.id === readerId;
      const tags: string[] = [];
      if (self) tags.push('you');
      if (person.workspace_role === 'admin') tags.push(`admin of ${workspace}`);
      if (person.workspace_role === 'guest') tags.push('guest');
      const only = onlyAdmin(person, people);
      let remove: RoleRow['remove'] = null;
      if (editable && !project.open_to_workspace) {
        remove = { label: self ? 'Leave' : 'Take off' };
        if (person.workspace_role === 'admin') remove.disabled = `Admins of ${workspace} open every project`;
        else if (only) remove.disabled = `${project.name} keeps one admin of its own`;
      }
      return { person, tags, roleLocked: !editable || only, remove };
    });
}

export const roleChanged = (name: string, role: 'admin' | 'member', project: string) =>
  role === 'admin' ? `${name} is an admin of ${project}` : `${name} is a member of ${project}`;
export const ROLE_NOT_CHANGED = 'The role did not change';
