// The shapes the people screens read; the core API types keep them loose.
import type { Person } from '../../core/api/types.ts';

export type WorkspaceRole = 'admin' | 'member' | 'guest';
export type ProjectRole = 'admin' | 'member';

export interface ProjectPerson {
  user: { id: string; display_name: string; email: string };
  project_role: ProjectRole | null;
  workspace_role: WorkspaceRole;
  added_at: string | null;
  added_by: Person | null;
  away_since: string | null;
  holds: { key: string; title: string }[];
  sessions: number | null;
  shared_sessions: number;
  running_sessions: number;
  machines: string[];
}

export interface PeopleAnswer {
  people: ProjectPerson[];
  may_manage: boolean;
  open_to_workspace: boolean;
  last_seq: number;
}

export interface WorkspaceMember {
  user: { id: string; display_name: string; email?: string };
  role: WorkspaceRole | string;
  joined_at?: string;
  /** When they were last here; the member list may leave it out. */
  away_since?: string | null;
}

export interface Invite {
  id: string;
  email: string;
  role?: string;
  invited_by: Person;
  project_id: string | null;
  project_name: string | null;
  created_at: string;
  emailed: boolean;
}

/** The project facts the people rules use. */
export interface ProjectFacts {
  name: string;
  personal: boolean;
  open_to_workspace: boolean;
}
