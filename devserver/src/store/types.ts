// Records the development server keeps in memory, shared by the domains. Wire shapes are built from
// these in each domain and in views.ts.

export type WorkspaceRole = 'admin' | 'member' | 'guest';
export type ProjectRole = 'admin' | 'member';
export type ProjectStatus = 'draft' | 'in_progress' | 'paused' | 'completed' | 'archived';

export const WORKING_STATUSES: readonly ProjectStatus[] = ['in_progress', 'paused', 'completed', 'archived'];

export interface User {
  id: string;
  email: string;
  display_name: string;
  password_hash: string | null;
  email_confirmed: boolean;
  hold_to_approve: boolean;
  created_at: string;
}

export interface Person {
  id: string;
  display_name: string;
}

export interface Workspace {
  id: string;
  slug: string;
  name: string;
  created_at: string;
}

export interface Membership {
  workspace_id: string;
  user_id: string;
  role: WorkspaceRole;
  joined_at: string;
}

export interface Repository {
  machine_id: string;
  folder: string;
  machine_name: string;
}

export interface Project {
  id: string;
  workspace_id: string;
  key: string;
  name: string;
  color: string;
  status: ProjectStatus;
  status_changed_at: string | null;
  personal: boolean;
  owner_id: string;
  repository: Repository | null;
  goal: string;
  open_to_workspace: boolean;
  created_at: string;
  /** Keys it had before, newest last: addresses made with them still open it. */
  old_keys?: string[];
}

export interface ProjectMember {
  project_id: string;
  user_id: string;
  role: ProjectRole;
  added_at: string;
  added_by: string | null;
}

export interface ProjectEvent {
  seq: number;
  project_id: string;
  kind: string;
  created_at: string;
  actor: Person | null;
  payload: Record<string, unknown>;
}

export interface SignInToken {
  id: string;
  hash: string;
  user_id: string;
  created_at: string;
  last_used_at: string;
}

/** What an emailed link (and its code, when it has one) does once opened. */
export type LinkKind = 'sign_in' | 'sign_up' | 'verify';

export interface EmailLink {
  id: string;
  token_hash: string;
  code_hash: string | null;
  email: string;
  kind: LinkKind;
  created_at: string;
  expires_at: string;
  spent: boolean;
}

export interface Invite {
  id: string;
  workspace_id: string;
  project_id: string | null;
  email: string;
  role: WorkspaceRole;
  invited_by: string;
  /** Each mail or copied link carries its own token; any of them opens the invite. */
  token_hashes: string[];
  created_at: string;
  emailed: boolean;
  last_emailed_at: string | null;
  /** Set once used or withdrawn: the invite then no longer works. */
  closed: boolean;
}

export interface Mail {
  to: string;
  subject: string;
  text: string;
  code?: string;
  link?: string;
  sent_at: string;
}

export interface Conversation {
  id: string;
  workspace_id: string;
  people: string[];
  created_at: string;
}

/** An agent session as far as the streams need it; the session families fill in the rest. */
export interface Session {
  id: string;
  project_id: string;
  owner_id: string;
  audience: 'owner' | 'people' | 'project';
  /** The people picked when the audience is "people". */
  shared_with?: string[];
  record: Record<string, unknown>;
}

export interface SessionEvent {
  seq: number;
  session_id: string;
  created_at: string;
  [field: string]: unknown;
}

/** What the store tells its listeners after each change; streams push from these. */
export type StoreChange =
  | { type: 'event'; event: ProjectEvent }
  | { type: 'access'; workspace_id: string }
  | { type: 'conversation'; conversation: Conversation }
  | { type: 'session_event'; session_id: string; event: SessionEvent }
  | { type: 'session'; session: Session }
  | { type: 'sign_out'; token_hash: string }
  | { type: 'mail'; mail: Mail }
  | { type: 'reset' };
