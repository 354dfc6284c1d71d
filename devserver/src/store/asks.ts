// What agents ask of people: proposed decisions and memory lines (kept in the record once answered), requests to open locked secrets
// (approved by a workspace admin with a passkey), and the coordinator's cards. Each answer is written
// into the session's events, which is how every open page learns of it.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { firstName, person, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { verifyPasskeyAnswer, type PasskeyAnswer } from './passkeys.ts';
import { projectById } from './projects.ts';
import { newId } from './secrets.ts';
import { appendSessionEvent, canOpenSession, isLive, recordOf, sessionById, sessionEventsOf } from './sessions.ts';
import type { Person, Session } from './types.ts';
import { isWorkspaceAdmin } from './workspaces.ts';
import { createTask } from './tasks.ts';
import { recordDecision, type DecisionRecord } from './record-decisions.ts';
import { suggestMemory, type MemoryEntry } from './record-memory.ts';

const PROPOSAL_MAX = 2000;

/** An ask for secrets nobody answers ends after this long. */
export const SECRET_ASK_LIFETIME_MS = 15 * 60 * 1000;
/** An approval stays open this long after the secrets were last handed to the session. */
export const SECRET_APPROVAL_LIFETIME_MS = 60 * 60 * 1000;

export type SecretState = 'asking' | 'approved' | 'denied' | 'revoked' | 'expired' | 'ended';

export interface SecretRequestRecord {
  id: string;
  session_id: string;
  project_id: string;
  environment: string;
  names: string[];
  every: boolean;
  command: string;
  note: string;
  asked_at: string;
  state: SecretState;
  by: Person | null;
  why: string | null;
  answered_at: string | null;
  /** When an approval's secrets last went to the session's commands. */
  last_used_at?: string | null;
  /** The runner's own name for the ask, so its answer reaches the turn that waits on it. */
  ask_id?: string | null;
}

export interface ProposalRecord {
  id: string;
  session_id: string;
  kind: 'decision' | 'memory';
  text: string;
  state: 'open' | 'saved' | 'declined' | 'sent';
}

export const asksDomain = defineDomain({
  name: 'asks',
  empty: () => ({
    secretRequests: new Map<string, SecretRequestRecord>(),
    proposals: new Map<string, ProposalRecord>(),
  }),
});

const state = (core: StoreCore) => core.state(asksDomain);

// ---- From the agent ----

const str = (v: unknown, max: number): string => (typeof v === 'string' ? v.slice(0, max) : '');

/**
 * An ask the runner reports: the server gives it its own id before it joins the session's events,
 * so answers name something the server knows. False when the update is not one of these.
 */
export function agentAsks(core: StoreCore, session: Session, u: Record<string, unknown>): boolean {
  switch (u.type) {
    case 'proposed_decision':
    case 'proposed_memory': {
      const text = str(u.text, PROPOSAL_MAX).trim();
      if (!text) return true;
      const proposal: ProposalRecord = { id: newId('prop'), session_id: session.id, kind: u.type === 'proposed_decision' ? 'decision' : 'memory', text, state: 'open' };
      state(core).proposals.set(proposal.id, proposal);
      appendSessionEvent(core, session.id, { update: { type: u.type, id: proposal.id, text } });
      // A memory line goes straight to the project's review, where a person accepts it or not.
      if (proposal.kind === 'memory') sendMemory(core, session, session.owner_id, text, proposal.id);
      return true;
    }
    case 'secrets_asked': {
      const names = Array.isArray(u.names) ? u.names.filter((n): n is string => typeof n === 'string' && n !== '').slice(0, 100).map((n) => n.slice(0, 200)) : [];
      const every = u.every === true;
      if (!every && names.length === 0) return true;
      const request: SecretRequestRecord = {
        id: newId('sr'),
        session_id: session.id,
        project_id: session.project_id,
        environment: str(u.environment, 40) || recordOf(session).environment,
        names,
        every,
        command: str(u.command, 2000),
        note: str(u.note, 2000),
        asked_at: core.now(),
        state: 'asking',
        by: null,
        why: null,
        answered_at: null,
        last_used_at: null,
        ask_id: str(u.ask_id, 100) || null,
      };
      state(core).secretRequests.set(request.id, request);
      appendEvent(core, session.project_id, 'secret.asked', null, secretEventPayload(core, request));
      appendSessionEvent(core, session.id, {
        update: { type: 'secrets_asked', request_id: request.id, environment: request.environment, names, every, command: request.command, note: request.note },
      });
      return true;
    }
    default:
      return false;
  }
}

// ---- Decisions and memory ----

function openProposal(core: StoreCore, session: Session, proposalId: string, kind: ProposalRecord['kind']): ProposalRecord {
  const proposal = state(core).proposals.get(proposalId);
  if (!proposal || proposal.session_id !== session.id || proposal.kind !== kind) throw notFound('That proposal is not in this session.');
  if (proposal.state !== 'open') throw conflict(`That proposal was ${proposal.state} already.`, 'answered');
  return proposal;
}

export function keepDecision(core: StoreCore, session: Session, userId: string, text: string, proposalId: string): DecisionRecord {
  const proposal = openProposal(core, session, proposalId, 'decision');
  const record = recordOf(session);
  const decision = recordDecision(core, projectById(core, session.project_id)!, userId, {
    text,
    task_number: record.task?.number ?? null,
    source: 'session',
    session_id: session.id,
    extra: { from: 'session' },
  });
  proposal.state = 'saved';
  appendSessionEvent(core, session.id, { update: { type: 'decision_saved', proposal_id: proposal.id, text: decision.text } });
  return decision;
}

export function declineProposal(core: StoreCore, session: Session, proposalId: string): void {
  const proposal = state(core).proposals.get(proposalId);
  if (!proposal || proposal.session_id !== session.id) throw notFound('That proposal is not in this session.');
  if (proposal.state !== 'open') throw conflict(`That proposal was ${proposal.state} already.`, 'answered');
  proposal.state = 'declined';
  appendSessionEvent(core, session.id, { update: { type: 'proposal_declined', proposal_id: proposal.id } });
}

/** A memory line goes to the project's review; agents read it only once a person accepts it. */
export function sendMemory(core: StoreCore, session: Session, userId: string, text: string, proposalId: string): MemoryEntry {
  const proposal = openProposal(core, session, proposalId, 'memory');
  const record = recordOf(session);
  const line = suggestMemory(core, session.project_id, userId, {
    text,
    source: 'session',
    session_id: session.id,
    agent: record.agent,
    agent_name: record.agent_name,
    task: record.task && { key: record.task.key, number: record.task.number },
  });
  proposal.state = 'sent';
  appendSessionEvent(core, session.id, { update: { type: 'memory_sent', proposal_id: proposal.id } });
  return line;
}

// ---- Secret requests ----

function answerRequest(core: StoreCore, request: SecretRequestRecord, to: SecretState, by: Person | null, why: string | null): void {
  request.state = to;
  request.by = by;
  request.why = why;
  request.answered_at = core.now();
  const session = sessionById(core, request.session_id);
  if (session) appendSessionEvent(core, session.id, { update: { type: 'secrets_answered', request_id: request.id, state: to, by, why } });
  const kind = to === 'approved' ? 'secret.approved' : to === 'revoked' ? 'secret.revoked' : 'secret.denied';
  appendEvent(core, request.project_id, kind, by?.id ?? null, secretEventPayload(core, request));
}

function secretEventPayload(core: StoreCore, request: SecretRequestRecord): Record<string, unknown> {
  const session = sessionById(core, request.session_id);
  return {
    request_id: request.id,
    session_id: request.session_id,
    owner: session ? recordOf(session).owner : null,
    environment: request.environment,
    every: request.every,
    count: request.names.length,
  };
}

function approvalEndsAt(request: SecretRequestRecord): number {
  return Date.parse(request.last_used_at ?? request.answered_at ?? request.asked_at) + SECRET_APPROVAL_LIFETIME_MS;
}

/** Asks nobody answered in time expire; asks of sessions that ended end with them; approvals end an hour after their last use. */
function settle(core: StoreCore, request: SecretRequestRecord): SecretRequestRecord {
  if (request.state === 'approved') {
    const session = sessionById(core, request.session_id);
    if (!session || !isLive(recordOf(session).state) || core.nowMs() >= approvalEndsAt(request)) answerRequest(core, request, 'revoked', null, null);
    return request;
  }
  if (request.state !== 'asking') return request;
  const session = sessionById(core, request.session_id);
  if (!session || !isLive(recordOf(session).state)) {
    request.state = 'ended';
    request.answered_at = core.now();
  } else if (core.nowMs() - Date.parse(request.asked_at) >= SECRET_ASK_LIFETIME_MS) {
    answerRequest(core, request, 'expired', null, null);
  }
  return request;
}

/** Settles every ask that is overdue; the server calls it now and then, and before each answer. */
export function settleSecretRequests(core: StoreCore): void {
  for (const request of state(core).secretRequests.values()) settle(core, request);
}

/** Requests of a project still asking, settled first so overdue ones drop out. */
export function askingSecretRequests(core: StoreCore, projectId: string): SecretRequestRecord[] {
  return [...state(core).secretRequests.values()].filter((r) => r.project_id === projectId && settle(core, r).state === 'asking');
}

function mayApprove(core: StoreCore, userId: string, request: SecretRequestRecord): boolean {
  const project = projectById(core, request.project_id);
  return project !== undefined && isWorkspaceAdmin(core, project.workspace_id, userId);
}

function secretRequest(core: StoreCore, requestId: string): SecretRequestRecord {
  const request = state(core).secretRequests.get(requestId);
  if (!request) throw notFound('That request does not exist.');
  return settle(core, request);
}

/** The session's approvals that are still open. */
export function openApprovals(core: StoreCore, sessionId: string): SecretRequestRecord[] {
  return [...state(core).secretRequests.values()].filter((r) => r.session_id === sessionId && settle(core, r).state === 'approved');
}

/** The approval's secrets went to the session: its hour starts again. */
export function approvalUsed(core: StoreCore, request: SecretRequestRecord): void {
  request.last_used_at = core.now();
}

/** The project's requests that ask or are open, for its Secrets page. */
export function openSecretRequests(core: StoreCore, projectId: string): SecretRequestRecord[] {
  return [...state(core).secretRequests.values()].filter((r) => r.project_id === projectId && ['asking', 'approved'].includes(settle(core, r).state));
}

export function secretRequestWire(core: StoreCore, userId: string, request: SecretRequestRecord) {
  const session = sessionById(core, request.session_id);
  const record = session ? recordOf(session) : null;
  return {
    id: request.id,
    session_id: request.session_id,
    session_title: session && record && canOpenSession(core, userId, session) ? record.title : null,
    environment: request.environment,
    names: request.names,
    every: request.every,
    command: request.command,
    note: request.note,
    owner: record?.owner ?? null,
    machine: record?.machine?.name ?? null,
    agent: record?.agent ?? null,
    asked_at: request.asked_at,
    state: request.state,
    by: request.by,
    why: request.why,
    may_approve: mayApprove(core, userId, request),
    ends_at: request.state === 'approved' ? new Date(approvalEndsAt(request)).toISOString() : null,
  };
}

export function sessionSecretRequests(core: StoreCore, userId: string, session: Session) {
  const requests = [...state(core).secretRequests.values()].filter((r) => r.session_id === session.id).map((r) => settle(core, r));
  const project = projectById(core, session.project_id);
  return {
    requests: requests.map((r) => secretRequestWire(core, userId, r)),
    may_approve: project !== undefined && isWorkspaceAdmin(core, project.workspace_id, userId),
  };
}

function stillAsking(request: SecretRequestRecord): void {
  if (request.state === 'expired') throw conflict('Nobody approved it in time.', 'expired');
  if (request.state === 'ended') throw conflict('The session ended before it was approved.', 'ended');
  if (request.state !== 'asking') throw conflict(`It was ${request.state} already.`, 'answered');
}

/** An admin opens the secrets for that one session, proving it is them with a passkey. */
export async function approveSecrets(core: StoreCore, userId: string, requestId: string, passkey: PasskeyAnswer): Promise<SecretRequestRecord> {
  const request = secretRequest(core, requestId);
  if (!mayApprove(core, userId, request)) throw forbidden('Only workspace admins can approve this.');
  stillAsking(request);
  const user = userById(core, userId);
  if (!user) throw forbidden('Only workspace admins can approve this.');
  const session = sessionById(core, request.session_id);
  await verifyPasskeyAnswer(core, user, passkey, { type: 'approve', request_id: request.id }, {
    session: session ? recordOf(session).title : null,
    project: projectById(core, request.project_id)?.name ?? null,
    detail: `${request.environment} secrets`,
  });
  // The ask may have ended while the passkey was being checked.
  stillAsking(settle(core, request));
  answerRequest(core, request, 'approved', person(core, userId), null);
  return request;
}

/** The session's owner or an admin says no to an ask, or closes an approval before its hour is up. */
export function closeSecretRequest(core: StoreCore, userId: string, requestId: string): SecretRequestRecord {
  const request = secretRequest(core, requestId);
  const session = sessionById(core, request.session_id);
  const owner = session?.owner_id === userId;
  if (!owner && !mayApprove(core, userId, request)) {
    throw forbidden(session ? `Only ${firstName(person(core, session.owner_id))} or a workspace admin can deny this.` : 'Only a workspace admin can deny this.');
  }
  if (request.state === 'approved') {
    answerRequest(core, request, 'revoked', person(core, userId), null);
    return request;
  }
  stillAsking(request);
  answerRequest(core, request, 'denied', person(core, userId), null);
  return request;
}

// ---- Coordinator cards ----

/** The open `proposed` or `which` card of a session with this id, from its events. */
export function openCoordinatorCard(core: StoreCore, session: Session, cardId: string): Record<string, unknown> {
  let card: Record<string, unknown> | null = null;
  let answered = false;
  for (const event of sessionEventsOf(core, session.id)) {
    const u = event.update as { type?: unknown; card?: unknown } | undefined;
    if (u?.type !== 'coordinator' || typeof u.card !== 'object' || u.card === null) continue;
    const c = u.card as Record<string, unknown>;
    if (c.id !== cardId) continue;
    if (c.kind === 'answered') answered = true;
    else if (c.kind === 'proposed' || c.kind === 'which') card = c;
  }
  if (!card) throw notFound('That card is not in this session.');
  if (answered) throw conflict('That card was answered already.', 'answered');
  if (!isLive(recordOf(session).state)) throw conflict('This session has ended.', 'ended');
  return card;
}

export function answerCoordinator(core: StoreCore, session: Session, answer: Record<string, unknown>): void {
  appendSessionEvent(core, session.id, { update: { type: 'coordinator', card: { kind: 'answered', ...answer } } });
}

export function checkPicked(card: Record<string, unknown>, picked: number[]): { title: string; note: string }[] {
  const tasks = Array.isArray(card.tasks) ? (card.tasks as Record<string, unknown>[]) : [];
  const out: { title: string; note: string }[] = [];
  for (const i of picked) {
    const task = tasks[i];
    if (!task) throw badRequest('A picked task is not on the card.');
    out.push({ title: str(task.title, 200) || 'Untitled task', note: str(task.note, 2000) });
  }
  return out;
}

/** Makes the picked tasks of a proposed card, in order, through the task rules. */
export function makeProposedTasks(core: StoreCore, session: Session, userId: string, tasks: { title: string; note: string }[]) {
  const project = projectById(core, session.project_id)!;
  return tasks.map((task) => {
    const made = createTask(core, userId, project, {
      title: task.title,
      description: task.note || null,
      assignee_id: null,
      needs: [],
      labels: [],
      due_on: null,
      kind: 'task',
      files: [],
      told: { session_id: session.id },
    });
    return { number: made.number, key: `${project.key}-${made.number}`, title: made.title, session_id: null as string | null };
  });
}

/** A proposal or secret request written straight into a session's events (the demo seed). */
export function adoptSeededAsk(core: StoreCore, session: Session, u: Record<string, unknown>, at: string): void {
  if ((u.type === 'proposed_decision' || u.type === 'proposed_memory') && typeof u.id === 'string') {
    state(core).proposals.set(u.id, { id: u.id, session_id: session.id, kind: u.type === 'proposed_decision' ? 'decision' : 'memory', text: String(u.text ?? ''), state: 'open' });
  } else if (u.type === 'secrets_asked' && typeof u.request_id === 'string') {
    state(core).secretRequests.set(u.request_id, {
      id: u.request_id,
      session_id: session.id,
      project_id: session.project_id,
      environment: String(u.environment ?? 'prod'),
      names: Array.isArray(u.names) ? u.names.map(String) : [],
      every: u.every === true,
      command: String(u.command ?? ''),
      note: String(u.note ?? ''),
      asked_at: at,
      state: 'asking',
      by: null,
      why: null,
      answered_at: null,
    });
  }
}
