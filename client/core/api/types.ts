// Answer shapes the client core relies on. Records keep an index signature: the server may send
// further fields, which the feature views read with their own types.

export type Id = string;
/** ISO 8601 time text. */
export type IsoTime = string;

export interface Person {
  id: Id;
  display_name: string;
  email?: string;
  [field: string]: unknown;
}

export type Role = 'admin' | 'member' | 'guest';

/** One project event, as streams and the event pages deliver it. */
export interface EventEnvelope {
  seq: number;
  project_id: Id;
  kind: string;
  created_at: IsoTime;
  actor: Person | null;
  payload: Record<string, unknown>;
}

/** Answer of `eventsBefore` (newest first) and `eventsAfter` (oldest first). */
export interface EventPage {
  events: EventEnvelope[];
  last_seq: number;
}

/** Every answer a project loader follows carries the seq of the newest event it reflects. */
export interface Loaded {
  last_seq: number;
  [field: string]: unknown;
}

export interface ProjectCursor {
  project_id: Id;
  last_seq: number;
}

export interface Info {
  sign_up_open: boolean;
  sends_email: boolean;
  version: string;
  sign_in_with: string[];
  [field: string]: unknown;
}

export interface SignInAnswer {
  token: string;
  [field: string]: unknown;
}

export interface LinkPlace {
  workspace: string;
  workspace_id: Id;
  workspace_slug: string;
  role: string;
  invited_by: Person | string | null;
  projects: { id: Id; name: string; key: string }[];
}

/** Answer of `openLink` and `signInWithCode`. */
export interface LinkResult {
  token: string;
  /** "sign_up", "verify", "change" or another sign-in kind. */
  kind: string;
  user: { email: string; [field: string]: unknown };
  places: LinkPlace[];
  [field: string]: unknown;
}

export interface LinkAbout {
  email: string;
  invite: { invited_by: Person | string; workspace: string; project: string | null; [field: string]: unknown } | null;
}

export interface Workspace {
  id: Id;
  slug: string;
  name: string;
  role: Role | string;
  member_count?: number;
  [field: string]: unknown;
}

export interface Me {
  user: Person;
  workspaces: Workspace[];
  sends_email: boolean;
  hold_to_approve: boolean;
  has_password: boolean;
  email_waiting: string | boolean | null;
  email_confirmed: boolean;
  providers: unknown;
  [field: string]: unknown;
}

export type ProjectStatus = 'draft' | 'in_progress' | 'paused' | 'completed' | 'archived';

export interface ProjectRepository {
  machine_id: Id;
  folder: string;
  machine_name?: string;
}

export interface Project {
  id: Id;
  key: string;
  name: string;
  color: string;
  status: ProjectStatus | string;
  status_changed_at: IsoTime | null;
  personal: boolean;
  repository: ProjectRepository | null;
  goal: string;
  open_to_workspace: boolean;
  last_seq: number;
  created_at: IsoTime;
  /** Keys it had before; addresses made with them still open it. */
  old_keys?: string[];
  [field: string]: unknown;
}

export interface ProjectSummary {
  project_id: Id;
  waiting_on_you: number;
  review: number;
  sessions_running: number;
  tasks: number;
  ready: number;
  done: number;
  decisions: number;
  references: number;
  drafted: number;
  still_open: number;
  people: Person[];
  last: Record<string, unknown> | null;
  [field: string]: unknown;
}

export interface FindResult {
  tasks: unknown[];
  sessions: unknown[];
  bots: unknown[];
  references: unknown[];
}

export interface TaskList extends Loaded {
  tasks: Record<string, unknown>[];
}

export interface TaskDetail extends Loaded {
  task: Record<string, unknown>;
  messages: unknown[];
  history: unknown[];
}

export interface SessionList extends Loaded {
  sessions: Record<string, unknown>[];
}

export interface SessionDetail {
  session: Record<string, unknown>;
  events: unknown[];
  /** Only when asked for a tail: earlier events exist. */
  older?: boolean;
  [field: string]: unknown;
}

export interface SessionEventPage {
  /** Oldest first. */
  events: unknown[];
  older: boolean;
}

export interface ProjectPeople extends Loaded {
  people: Person[];
  may_manage: boolean;
}

export interface InboxAnswer {
  items: unknown[];
  memory: unknown[];
  permissions: unknown[];
  secrets: unknown[];
  pulls: unknown[];
  mentions: unknown[];
  [field: string]: unknown;
}

export interface InboxFilter {
  hidden_kinds: string[];
  hidden_projects: Id[];
}

export interface ConversationList {
  conversations: Record<string, unknown>[];
  [field: string]: unknown;
}

export interface ConversationDetail {
  conversation: { id: Id; last_seq: number; [field: string]: unknown };
  messages: unknown[];
  read_seq: number;
  muted: unknown;
  [field: string]: unknown;
}

export interface Changelog extends Loaded {
  entries: unknown[];
  versions: unknown[];
}

export interface NewId {
  id: Id;
  [field: string]: unknown;
}

/** Answer of `lookForAgents`: the machine as it now stands. */
export interface MachineAnswer {
  machine: Record<string, unknown>;
  [field: string]: unknown;
}

/** Answer of `runBotNow`: the run waits for a free place, was refused (with its reason), or started. */
export interface RunNowAnswer {
  waiting?: unknown;
  refused?: unknown;
  [field: string]: unknown;
}

/** Answer of `environment`: the project's environment settings. */
export interface EnvironmentSettings extends Loaded {
  default_environment: string;
}

export interface JoinToken {
  token: string;
  [field: string]: unknown;
}

/** A record answered by the server whose fields the feature views read. */
export type Answer = Record<string, unknown>;

/** A download made by the export download: the file and the name to save it under. */
export interface ExportFile {
  blob: Blob;
  name: string;
}
