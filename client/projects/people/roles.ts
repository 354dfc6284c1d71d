// Role words for the people table, the person menu and panel, and the sessions column.
import type { ProjectPerson } from './types.ts';

type RoleFacts = Pick<ProjectPerson, 'project_role' | 'workspace_role'>;

/** The "Role" column. */
export function tableRole(person: RoleFacts, workspace: string): string {
  if (person.project_role === 'admin') return 'Admin';
  if (person.project_role === 'member') return 'Member';
  return person.workspace_role === 'admin' ? `Admin of ${workspace}` : 'Member';
}

/** Project admins, and workspace admins in the project without a role of their own, wear the "admin" pill. */
export function wearsAdminPill(person: RoleFacts): boolean {
  return person.project_role === 'admin' || (person.project_role === null && person.workspace_role === 'admin');
}

/** The heading of the person menu and the line under the name in the panel. */
export function roleHeading(person: RoleFacts, project: string, workspace: string): string {
  if (person.project_role === 'admin') return `Admin of ${project}`;
  if (person.project_role === 'member') return `Member of ${project}`;
  return person.workspace_role === 'admin' ? `Admin of ${workspace}` : `In ${workspace}`;
}

export function sessionsColumn(person: Pick<ProjectPerson, 'sessions' | 'shared_sessions'>): string {
  if (person.sessions === null) return '';
  return person.shared_sessions > 0 ? `${person.sessions} · ${person.shared_sessions} shared` : String(person.sessions);
}

export function panelSessions(person: Pick<ProjectPerson, 'sessions' | 'running_sessions'>): string {
  if (person.sessions === null) return '';
  return person.running_sessions > 0 ? `${person.sessions}, ${person.running_sessions} running` : String(person.sessions);
}

export const workspaceRoleLabel = (role: string): string =>
  role === 'admin' ? 'Admin' : role === 'guest' ? 'Guest' : 'Member';
