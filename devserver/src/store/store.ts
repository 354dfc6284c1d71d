// A store with every domain of the server, and read-only handles on their states for tests and
// tools. Domains never import this file: they take the core and reach each other through their
// exported functions.
import { accountDomain } from './account.ts';
import { asksDomain } from './asks.ts';
import { authDomain, issueToken } from './auth.ts';
import { conversationsDomain, touchConversation } from './conversations.ts';
import { directMessagesDomain } from './direct-messages.ts';
import { draftsDomain } from './drafts.ts';
import { StoreCore, type StoreOptions } from './core.ts';
import { emailLinksDomain } from './email-links.ts';
import { eventLogDomain, lastSeq } from './event-log.ts';
import { mailDomain } from './mail.ts';
import { oauthDomain } from './oauth.ts';
import { machinesDomain } from './machines.ts';
import { passkeysDomain } from './passkeys.ts';
import { peopleDomain } from './people.ts';
import { presenceDomain } from './project-people.ts';
import { projectsDomain } from './projects.ts';
import { pullsDomain } from './pulls.ts';
import { recordChangelogDomain } from './record-changelog.ts';
import { recordDecisionsDomain } from './record-decisions.ts';
import { recordInstructionsDomain } from './record-instructions.ts';
import { recordMemoryDomain } from './record-memory.ts';
import { reportsDomain } from './reports.ts';
import { reviewDomain } from './review.ts';
import { sessionTemplatesDomain } from './session-templates.ts';
import { addSession, appendSessionEvent, sessionsDomain, updateSession } from './sessions.ts';
import { signInDomain } from './sign-in.ts';
import type { Session } from './types.ts';
import { workspacesDomain } from './workspaces.ts';
import { tasksDomain } from './tasks-state.ts';
import { labelsDomain } from './tasks-labels.ts';
import { taskFilesDomain } from './task-files.ts';
import { threadsDomain } from './threads-state.ts';
import { inboxDomain } from './inbox.ts';
import { taskViewsDomain } from './task-views.ts';
import { taskNotesDomain } from './tasks-notes.ts';
import { bugsDomain } from './bugs.ts';
import { hooksDomain } from './hooks.ts';
import { projectSecretsDomain } from './project-secrets.ts';
import { browsersDomain } from './browsers.ts';
import { canvasDomain } from './canvas.ts';

export { StoreCore, type StoreOptions };
export { LINK_LIFETIME_MS } from './email-links.ts';

/** Every domain this server has; importing this file declares them all. */
export const DOMAINS = [
  authDomain,
  mailDomain,
  eventLogDomain,
  workspacesDomain,
  projectsDomain,
  peopleDomain,
  presenceDomain,
  emailLinksDomain,
  signInDomain,
  oauthDomain,
  accountDomain,
  passkeysDomain,
  conversationsDomain,
  directMessagesDomain,
  machinesDomain,
  sessionsDomain,
  sessionTemplatesDomain,
  draftsDomain,
  pullsDomain,
  asksDomain,
  recordMemoryDomain,
  recordDecisionsDomain,
  recordInstructionsDomain,
  recordChangelogDomain,
  reportsDomain,
  tasksDomain,
  labelsDomain,
  taskFilesDomain,
  threadsDomain,
  inboxDomain,
  taskViewsDomain,
  taskNotesDomain,
  bugsDomain,
  reviewDomain,
  hooksDomain,
  projectSecretsDomain,
  browsersDomain,
  canvasDomain,
];

export class Store extends StoreCore {
  get users() {
    return this.state(authDomain).users;
  }
  get tokens() {
    return this.state(authDomain).tokens;
  }
  get outbox() {
    return this.state(mailDomain).outbox;
  }
  get workspaces() {
    return this.state(workspacesDomain).workspaces;
  }
  get projects() {
    return this.state(projectsDomain).projects;
  }
  /** Project event logs by project id. */
  get events() {
    return this.state(eventLogDomain).logs;
  }
  get conversations() {
    return this.state(conversationsDomain).conversations;
  }
  get sessions() {
    return this.state(sessionsDomain).sessions;
  }
  get sessionEvents() {
    return this.state(sessionsDomain).events;
  }
  get account() {
    return this.state(accountDomain);
  }
  get machines() {
    return this.state(machinesDomain);
  }
  /** Task records by project id. */
  get tasks() {
    return this.state(tasksDomain).byProject;
  }
  get passkeys() {
    return this.state(passkeysDomain);
  }
  get asks() {
    return this.state(asksDomain);
  }
  get reports() {
    return this.state(reportsDomain).reports;
  }

  issueToken(userId: string): string {
    return issueToken(this, userId);
  }
  lastSeq(projectId: string): number {
    return lastSeq(this, projectId);
  }
  touchConversation(conversationId: string): void {
    touchConversation(this, conversationId);
  }
  addSession(session: Session): void {
    addSession(this, session);
  }
  updateSession(sessionId: string, record: Record<string, unknown>): void {
    updateSession(this, sessionId, record);
  }
  appendSessionEvent(sessionId: string, fields: Record<string, unknown>) {
    return appendSessionEvent(this, sessionId, fields);
  }
}
