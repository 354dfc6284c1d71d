import { ApiError, notFound } from '../http/errors.ts';
import { AccountState } from './account.ts';
import { PasskeyState } from './passkeys.ts';
import { MachineState } from './machines.ts';
import { hashToken, newCode, newId, newToken, sameHash } from './secrets.ts';
import { SessionArea } from './sessions.ts';
import type {
  Conversation,
  EmailLink,
  Invite,
  LinkKind,
  Mail,
  Membership,
  Person,
  Project,
  ProjectEvent,
  ProjectMember,
  Session,
  SessionEvent,
  SignInToken,
  StoreChange,
  User,
  Workspace,
  WorkspaceRole,
} from './types.ts';

export interface StoreOptions {
  /** Fills a fresh or reset store. */
  seed?: (store: Store) => void;
  /** The clock; tests move it to expire links. */
  now?: () => number;
}

export const LINK_LIFETIME_MS = 15 * 60 * 1000;

/**
 * All state of the development server, in memory. Every change goes through a method here, and each
 * method that changes something visible to streams tells the listeners once the change is complete.
 */
export class Store {
  users = new Map<string, User>();
  tokens = new Map<string, SignInToken>(); // by token hash
  links: EmailLink[] = [];
  invites = new Map<string, Invite>();
  outbox: Mail[] = [];
  workspaces = new Map<string, Workspace>();
  memberships: Membership[] = [];
  projects = new Map<string, Project>();
  projectMembers: ProjectMember[] = [];
  events = new Map<string, ProjectEvent[]>(); // by project id, seq order
  conversations = new Map<string, Conversation>();
  sessions = new Map<string, Session>();
  sessionEvents = new Map<string, SessionEvent[]>();
  /** Wrong codes per address, to stop guessing. */
  codeFailures = new Map<string, number>();
  /** What the account pages keep: password dates, email changes, devices, API tokens, notices. */
  account = new AccountState();
  /** Machines, join tokens and agents. */
  machines = new MachineState();
  /** What sessions keep beside their records, and session templates. */
  sessionArea = new SessionArea();
  /** Passkeys, their challenges and uses, and phone hand-off codes. */
  passkeys = new PasskeyState();

  private listeners = new Set<(change: StoreChange) => void>();
  private readonly seed?: (store: Store) => void;
  private readonly clock: () => number;

  constructor(options: StoreOptions = {}) {
    this.seed = options.seed;
    this.clock = options.now ?? Date.now;
    this.seed?.(this);
  }

  nowMs(): number {
    return this.clock();
  }

  now(): string {
    return new Date(this.clock()).toISOString();
  }

  subscribe(listener: (change: StoreChange) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Tells every listener; one that fails does not stop the others or undo the change. */
  emit(change: StoreChange): void {
    for (const listener of [...this.listeners]) {
      try {
        listener(change);
      } catch (err) {
        this.onListenerError(err);
      }
    }
  }

  onListenerError: (err: unknown) => void = (err) =>
    process.stderr.write(`devserver: a stream failed: ${err instanceof Error ? err.stack : String(err)}\n`);

  /** Back to the seed: everything else is forgotten and every stream is told. */
  reset(): void {
    this.users.clear();
    this.tokens.clear();
    this.links = [];
    this.invites.clear();
    this.outbox = [];
    this.workspaces.clear();
    this.memberships = [];
    this.projects.clear();
    this.projectMembers = [];
    this.events.clear();
    this.conversations.clear();
    this.sessions.clear();
    this.sessionEvents.clear();
    this.codeFailures.clear();
    this.account.clear();
    this.machines.clear();
    this.sessionArea.clear();
    this.passkeys.clear();
    this.seed?.(this);
    this.emit({ type: 'reset' });
  }

  /**
   * Everything a request can change, as text; tests compare it before and after a refused request.
   * It walks every field, so state that later families add is covered too. When a token was last
   * used is left out: reading with a token touches it by design.
   */
  fingerprint(): string {
    const skip = new Set(['listeners', 'seed', 'clock', 'onListenerError', 'last_used_at']);
    return JSON.stringify(this, (key, value: unknown) => {
      if (skip.has(key) || typeof value === 'function') return undefined;
      if (value instanceof Map) return [...value.entries()];
      if (value instanceof Set) return [...value.values()];
      return value;
    });
  }

  // People and sign-ins

  person(userId: string): Person {
    const user = this.users.get(userId);
    return user ? { id: user.id, display_name: user.display_name } : { id: userId, display_name: 'Someone' };
  }

  userByEmail(email: string): User | undefined {
    const wanted = email.toLowerCase();
    for (const user of this.users.values()) if (user.email === wanted) return user;
    return undefined;
  }

  createUser(fields: { email: string; display_name: string; password_hash: string | null; email_confirmed: boolean }): User {
    const user: User = {
      id: newId('u'),
      email: fields.email.toLowerCase(),
      display_name: fields.display_name,
      password_hash: fields.password_hash,
      email_confirmed: fields.email_confirmed,
      hold_to_approve: true,
      created_at: this.now(),
    };
    this.users.set(user.id, user);
    return user;
  }

  /** Starts a sign-in; the token is handed out once and only its hash is kept. */
  issueToken(userId: string): string {
    const token = newToken();
    const hash = hashToken(token);
    const now = this.now();
    this.tokens.set(hash, { id: newId('si'), hash, user_id: userId, created_at: now, last_used_at: now });
    return token;
  }

  userForToken(token: string): User | undefined {
    if (!token) return undefined;
    const entry = this.tokens.get(hashToken(token));
    if (!entry) return undefined;
    entry.last_used_at = this.now();
    return this.users.get(entry.user_id);
  }

  revokeToken(token: string): void {
    const hash = hashToken(token);
    if (this.tokens.delete(hash)) this.emit({ type: 'sign_out', token_hash: hash });
  }

  // Emailed links and codes

  createEmailLink(email: string, kind: LinkKind, withCode: boolean): { token: string; code: string | null } {
    const token = newToken();
    const code = withCode ? newCode() : null;
    const created = this.nowMs();
    this.links.push({
      id: newId('l'),
      token_hash: hashToken(token),
      code_hash: code === null ? null : hashToken(`${email.toLowerCase()}:${code}`),
      email: email.toLowerCase(),
      kind,
      created_at: new Date(created).toISOString(),
      expires_at: new Date(created + LINK_LIFETIME_MS).toISOString(),
      spent: false,
    });
    return { token, code };
  }

  /** A link that still works: not spent and not expired. */
  liveLinkByToken(token: string): EmailLink | undefined {
    const hash = hashToken(token);
    return this.links.find((l) => sameHash(l.token_hash, hash) && this.isLive(l));
  }

  liveLinkByCode(email: string, code: string): EmailLink | undefined {
    const hash = hashToken(`${email.toLowerCase()}:${code}`);
    return this.links.find((l) => l.code_hash !== null && sameHash(l.code_hash, hash) && this.isLive(l));
  }

  isLive(link: EmailLink): boolean {
    return !link.spent && Date.parse(link.expires_at) > this.nowMs();
  }

  linksAskedSince(email: string, sinceMs: number): number {
    const wanted = email.toLowerCase();
    return this.links.filter((l) => l.email === wanted && l.code_hash !== null && Date.parse(l.created_at) >= sinceMs)
      .length;
  }

  /** Spends every open code and link of an address, as after too many wrong codes. */
  spendLinksOf(email: string): void {
    for (const link of this.links) if (link.email === email.toLowerCase()) link.spent = true;
  }

  sendMail(mail: Omit<Mail, 'sent_at'>): void {
    const sent = { ...mail, sent_at: this.now() };
    this.outbox.push(sent);
    this.emit({ type: 'mail', mail: sent });
  }

  // Invites

  createInvite(
    fields: Omit<Invite, 'id' | 'token_hashes' | 'created_at' | 'closed' | 'last_emailed_at' | 'emailed'>,
  ): Invite {
    const invite: Invite = {
      ...fields,
      email: fields.email.toLowerCase(),
      id: newId('i'),
      token_hashes: [],
      created_at: this.now(),
      emailed: false,
      last_emailed_at: null,
      closed: false,
    };
    this.invites.set(invite.id, invite);
    return invite;
  }

  /** A new token that opens the invite, for a mail or a copied link. */
  inviteToken(invite: Invite): string {
    const token = newToken();
    invite.token_hashes.push(hashToken(token));
    return token;
  }

  openInviteByToken(token: string): Invite | undefined {
    const hash = hashToken(token);
    for (const invite of this.invites.values()) {
      if (!invite.closed && invite.token_hashes.some((h) => sameHash(h, hash))) return invite;
    }
    return undefined;
  }

  openInvitesFor(email: string): Invite[] {
    return [...this.invites.values()].filter((i) => !i.closed && i.email === email.toLowerCase());
  }

  // Workspaces and membership

  createWorkspace(name: string, slug: string): Workspace {
    const workspace: Workspace = { id: newId('w'), slug, name, created_at: this.now() };
    this.workspaces.set(workspace.id, workspace);
    return workspace;
  }

  membership(workspaceId: string, userId: string): Membership | undefined {
    return this.memberships.find((m) => m.workspace_id === workspaceId && m.user_id === userId);
  }

  membersOf(workspaceId: string): Membership[] {
    return this.memberships.filter((m) => m.workspace_id === workspaceId);
  }

  workspacesOf(userId: string): { workspace: Workspace; membership: Membership }[] {
    return this.memberships
      .filter((m) => m.user_id === userId)
      .map((membership) => ({ workspace: this.workspaces.get(membership.workspace_id)!, membership }));
  }

  /** Adds a person to a workspace, or keeps their role when they are in it already. */
  addMember(workspaceId: string, userId: string, role: WorkspaceRole): Membership {
    const existing = this.membership(workspaceId, userId);
    if (existing) return existing;
    const membership: Membership = { workspace_id: workspaceId, user_id: userId, role, joined_at: this.now() };
    this.memberships.push(membership);
    this.emit({ type: 'access', workspace_id: workspaceId });
    return membership;
  }

  /** The workspace of a member, or 404: a workspace you are not in does not show that it exists. */
  workspaceFor(userId: string, workspaceId: string): { workspace: Workspace; membership: Membership } {
    const workspace = this.workspaces.get(workspaceId);
    const membership = workspace && this.membership(workspaceId, userId);
    if (!workspace || !membership) throw notFound('That workspace does not exist, or you are not in it.');
    return { workspace, membership };
  }

  // Projects and access

  projectRole(projectId: string, userId: string): ProjectMember | undefined {
    return this.projectMembers.find((m) => m.project_id === projectId && m.user_id === userId);
  }

  /** Who may open a project: its owner for drafts and personal ones; else admins, the people added, and members when it is open. */
  canOpen(userId: string, project: Project): boolean {
    if (project.status === 'draft' || project.personal) return project.owner_id === userId;
    const membership = this.membership(project.workspace_id, userId);
    if (!membership) return false;
    if (membership.role === 'admin') return true;
    if (this.projectRole(project.id, userId)) return true;
    return project.open_to_workspace && membership.role !== 'guest';
  }

  mayManage(userId: string, project: Project): boolean {
    if (project.personal || project.status === 'draft') return project.owner_id === userId;
    if (this.membership(project.workspace_id, userId)?.role === 'admin') return true;
    return this.projectRole(project.id, userId)?.role === 'admin';
  }

  visibleProjects(userId: string, workspaceId: string): Project[] {
    return [...this.projects.values()].filter((p) => p.workspace_id === workspaceId && this.canOpen(userId, p));
  }

  /** The project, when the person may open it; otherwise 404, the same as for an unknown id. */
  projectFor(userId: string, projectId: string): Project {
    const project = this.projects.get(projectId);
    if (!project || !this.canOpen(userId, project)) {
      throw notFound('That project does not exist, or you cannot open it.');
    }
    return project;
  }

  insertProject(project: Project): void {
    this.projects.set(project.id, project);
    this.events.set(project.id, []);
  }

  addProjectMember(projectId: string, userId: string, role: ProjectMember['role'], addedBy: string | null): void {
    const existing = this.projectRole(projectId, userId);
    if (existing) existing.role = role;
    else this.projectMembers.push({ project_id: projectId, user_id: userId, role, added_at: this.now(), added_by: addedBy });
  }

  projectPeople(project: Project): string[] {
    if (project.personal || project.status === 'draft') return [project.owner_id];
    return this.membersOf(project.workspace_id)
      .filter((m) => this.canOpen(m.user_id, project))
      .map((m) => m.user_id);
  }

  // The event log

  lastSeq(projectId: string): number {
    const log = this.events.get(projectId);
    return log && log.length ? log[log.length - 1].seq : 0;
  }

  /** Appends to the project's log with the next seq and tells the followers. */
  appendEvent(
    projectId: string,
    kind: string,
    actorId: string | null,
    payload: Record<string, unknown>,
    at?: string,
  ): ProjectEvent {
    const log = this.events.get(projectId);
    if (!log) throw new ApiError(404, 'not_found', 'That project does not exist.');
    const event: ProjectEvent = {
      seq: this.lastSeq(projectId) + 1,
      project_id: projectId,
      kind,
      created_at: at ?? this.now(),
      actor: actorId === null ? null : this.person(actorId),
      payload,
    };
    log.push(event);
    this.emit({ type: 'event', event });
    return event;
  }

  eventsAfter(projectId: string, after: number, limit: number): ProjectEvent[] {
    const log = this.events.get(projectId) ?? [];
    // seq n sits at index n - 1, so the page starts there.
    return log.slice(Math.max(0, after), Math.max(0, after) + limit);
  }

  eventsBefore(projectId: string, before: number | null, limit: number): ProjectEvent[] {
    const log = this.events.get(projectId) ?? [];
    const end = before === null ? log.length : Math.min(log.length, Math.max(0, before - 1));
    return log.slice(Math.max(0, end - limit), end).reverse();
  }

  // Conversations

  addConversation(workspaceId: string, people: string[]): Conversation {
    const conversation: Conversation = {
      id: newId('c'),
      workspace_id: workspaceId,
      people: [...new Set(people)],
      created_at: this.now(),
    };
    this.conversations.set(conversation.id, conversation);
    this.emit({ type: 'conversation', conversation });
    return conversation;
  }

  /** Marks a conversation changed so the people in it reload it. */
  touchConversation(conversationId: string): void {
    const conversation = this.conversations.get(conversationId);
    if (conversation) this.emit({ type: 'conversation', conversation });
  }

  // Sessions (the stream side; the session families add the operations)

  addSession(session: Session): void {
    this.sessions.set(session.id, session);
    this.sessionEvents.set(session.id, []);
    this.emit({ type: 'session', session });
  }

  updateSession(sessionId: string, record: Record<string, unknown>): void {
    const session = this.sessions.get(sessionId);
    if (!session) throw notFound('That session does not exist.');
    session.record = { ...session.record, ...record };
    this.emit({ type: 'session', session });
  }

  appendSessionEvent(sessionId: string, fields: Record<string, unknown>): SessionEvent {
    const log = this.sessionEvents.get(sessionId);
    if (!log) throw notFound('That session does not exist.');
    const event: SessionEvent = {
      ...fields,
      seq: log.length ? log[log.length - 1].seq + 1 : 1,
      session_id: sessionId,
      created_at: this.now(),
    };
    log.push(event);
    this.emit({ type: 'session_event', session_id: sessionId, event });
    return event;
  }

  canOpenSession(userId: string, session: Session): boolean {
    const project = this.projects.get(session.project_id);
    if (!project || !this.canOpen(userId, project)) return false;
    if (session.audience === 'people' && session.shared_with?.includes(userId)) return true;
    return session.owner_id === userId || session.audience === 'project';
  }
}
