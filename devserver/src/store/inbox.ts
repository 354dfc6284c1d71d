// The inbox: what waits on a person across a workspace's projects, computed from the domains that
// own each thing (tasks, asks, sessions, pulls, memory, mentions), and the Done list of what left it.
// The only state kept here is each person's filter.
import { badRequest } from '../http/errors.ts';
import { askingSecretRequests, secretRequestWire } from './asks.ts';
import { waitingMemory } from './record-memory.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { eventsOf } from './event-log.ts';
import { doneMentions, openMentions } from './mentions.ts';
import { visibleProjects } from './projects.ts';
import { watchAsks } from './pulls.ts';
import { allSessions, isLive, recordOf, sessionById, sessionEventsOf, workOf } from './sessions.ts';
import { keyOf, projectTasks, taskView } from './tasks.ts';
import type { Project, SessionEvent } from './types.ts';
import { isWorkspaceAdmin, membership } from './workspaces.ts';

export const INBOX_KINDS = ['approvals', 'secrets', 'questions', 'mentions', 'ready', 'record'] as const;
export type InboxKind = (typeof INBOX_KINDS)[number];

export interface InboxFilter {
  hidden_kinds: InboxKind[];
  hidden_projects: string[];
}

/** How many done items one read gives, newest first. */
export const DONE_LIMIT = 200;

export const inboxDomain = defineDomain({
  name: 'inbox',
  /** By "<workspace id>:<user id>". */
  empty: () => ({ filters: new Map<string, InboxFilter>() }),
});

const filters = (core: StoreCore) => core.state(inboxDomain).filters;

export const projectRef = (p: Project) => ({ id: p.id, key: p.key, name: p.name });

/** The projects an inbox gathers from: the reader's, drafts left out (nothing there waits on anyone). */
function inboxProjects(core: StoreCore, userId: string, workspaceId: string): Project[] {
  return visibleProjects(core, userId, workspaceId).filter((p) => p.status !== 'draft');
}

/** The permission request event of an open ask: its title and its options' names. */
function requestEvent(events: readonly SessionEvent[], requestId: string): Record<string, unknown> | null {
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as Record<string, unknown> | undefined;
    if (u?.type === 'permission_request' && u.request_id === requestId) return { ...u, at: events[i].created_at };
  }
  return null;
}

const optionsOf = (u: Record<string, unknown> | null) =>
  (Array.isArray(u?.options) ? (u.options as Record<string, unknown>[]) : []).flatMap((o) =>
    typeof o?.id === 'string' ? [{ id: o.id, name: typeof o.name === 'string' ? o.name : o.id, kind: typeof o.kind === 'string' ? o.kind : '' }] : [],
  );

function permissionItems(core: StoreCore, userId: string, byId: Map<string, Project>) {
  const out: Record<string, unknown>[] = [];
  for (const session of allSessions(core)) {
    const project = byId.get(session.project_id);
    if (!project || session.owner_id !== userId) continue;
    const record = recordOf(session);
    if (!isLive(record.state)) continue;
    const ask = workOf(core, session.id).open_ask;
    if (!ask) continue;
    const event = requestEvent(sessionEventsOf(core, session.id), ask.request_id);
    out.push({
      session_id: session.id,
      request_id: ask.request_id,
      options: event ? optionsOf(event) : ask.options.map((o) => ({ ...o, name: o.id })),
      title: typeof event?.title === 'string' ? event.title : 'A step',
      session_title: record.title,
      task: record.task?.key ?? null,
      agent: record.agent_name ?? record.agent,
      machine: record.machine?.name ?? null,
      environment: record.environment,
      project: projectRef(project),
      asked_at: typeof event?.at === 'string' ? event.at : record.updated_at,
    });
  }
  return out;
}

function secretItems(core: StoreCore, userId: string, workspaceId: string, projects: Project[]) {
  const admin = isWorkspaceAdmin(core, workspaceId, userId);
  return projects.flatMap((project) =>
    askingSecretRequests(core, project.id)
      // An admin approves; the session's owner may deny and should see it wait.
      .filter((r) => admin || sessionById(core, r.session_id)?.owner_id === userId)
      .map((r) => ({ request: secretRequestWire(core, userId, r), project: projectRef(project), may_approve: admin })),
  );
}

function taskItems(core: StoreCore, userId: string, projects: Project[]) {
  const out: Record<string, unknown>[] = [];
  for (const project of projects) {
    for (const task of projectTasks(core, project.id)) {
      const reason =
        task.state === 'blocked' && task.blocked_on_id === userId
          ? 'blocked_on_you'
          : task.state === 'ready' && task.assignee_id === userId
            ? 'ready_for_you'
            : null;
      if (reason) out.push({ reason, task: taskView(core, project, task), project: projectRef(project) });
    }
  }
  return out;
}

function memoryItems(core: StoreCore, userId: string, workspaceId: string, projects: Project[]) {
  // Guests read what they are shown; reviewing what agents are told is for the team.
  if (membership(core, workspaceId, userId)?.role === 'guest') return [];
  const out: Record<string, unknown>[] = [];
  for (const project of projects) {
    const waiting = waitingMemory(core, project.id);
    if (waiting.length === 0) continue;
    const tasks = new Set<string>();
    let newest = '';
    for (const line of waiting) {
      if (line.task) tasks.add(line.task.key);
      if (line.created_at > newest) newest = line.created_at;
    }
    out.push({ project: projectRef(project), count: waiting.length, tasks: [...tasks], newest_at: newest });
  }
  return out;
}

function pullItems(core: StoreCore, userId: string, byId: Map<string, Project>) {
  return watchAsks(core, userId).flatMap((ask) => {
    const project = byId.get(String(ask.project));
    return project ? [{ ...ask, project: projectRef(project) }] : [];
  });
}

/** Everything that waits on the reader in the workspace. */
export function inboxOf(core: StoreCore, userId: string, workspaceId: string) {
  const projects = inboxProjects(core, userId, workspaceId);
  const byId = new Map(projects.map((p) => [p.id, p]));
  const mentions = openMentions(core, workspaceId, userId).filter((m) => byId.has(m.project.id));
  return {
    items: taskItems(core, userId, projects),
    memory: memoryItems(core, userId, workspaceId, projects),
    permissions: permissionItems(core, userId, byId),
    secrets: secretItems(core, userId, workspaceId, projects),
    pulls: pullItems(core, userId, byId),
    mentions,
  };
}

// ---- Done ----

function donePermissions(core: StoreCore, userId: string, byId: Map<string, Project>) {
  const out: Record<string, unknown>[] = [];
  for (const session of allSessions(core)) {
    const project = byId.get(session.project_id);
    if (!project || session.owner_id !== userId) continue;
    const events = sessionEventsOf(core, session.id);
    const asked = new Map<string, Record<string, unknown>>();
    for (const event of events) {
      const u = event.update as Record<string, unknown> | undefined;
      if (u?.type === 'permission_request' && typeof u.request_id === 'string') asked.set(u.request_id, u);
      // A null answer is an ask the session dropped, not one the reader answered.
      if (u?.type !== 'permission_resolved' || typeof u.option_id !== 'string') continue;
      const request = asked.get(String(u.request_id)) ?? null;
      const option = optionsOf(request).find((o) => o.id === u.option_id);
      out.push({
        kind: 'permission',
        session_id: session.id,
        session_title: recordOf(session).title,
        title: typeof request?.title === 'string' ? request.title : 'A step',
        allowed: option ? option.kind.startsWith('allow') : false,
        answer: option?.name ?? null,
        at: event.created_at,
        project: projectRef(project),
      });
    }
  }
  return out;
}

/** Questions the reader answered and memory lines they reviewed, from the projects' logs. */
function doneFromLogs(core: StoreCore, userId: string, projects: Project[]) {
  const out: Record<string, unknown>[] = [];
  for (const project of projects) {
    for (const event of eventsOf(core, project.id)) {
      if (event.actor?.id !== userId) continue;
      const p = event.payload as Record<string, unknown>;
      if (event.kind === 'task.unblocked') {
        const task = p.task as { number?: number; title?: string } | undefined;
        if (typeof task?.number !== 'number') continue;
        out.push({
          kind: 'answered',
          task_number: task.number,
          task_key: keyOf(project, task.number),
          task_title: task.title ?? '',
          note: typeof p.note === 'string' ? p.note : null,
          at: event.created_at,
          project: projectRef(project),
        });
      } else if (event.kind === 'memory.accepted' || event.kind === 'memory.dismissed') {
        out.push({
          kind: 'memory',
          memory_id: p.memory_id ?? null,
          text: typeof p.text === 'string' ? p.text : '',
          accepted: event.kind === 'memory.accepted',
          at: event.created_at,
          project: projectRef(project),
        });
      }
    }
  }
  return out;
}

/** What left the reader's inbox, newest first. */
export function doneOf(core: StoreCore, userId: string, workspaceId: string) {
  const projects = inboxProjects(core, userId, workspaceId);
  const byId = new Map(projects.map((p) => [p.id, p]));
  const mentions = doneMentions(core, workspaceId, userId)
    .filter((m) => byId.has(m.project.id))
    .map((m) => ({ kind: 'mention', ...m, changed_at: m.done_at, at: m.done_at }));
  const items = [...mentions, ...donePermissions(core, userId, byId), ...doneFromLogs(core, userId, projects)];
  items.sort((a, b) => String(b.at).localeCompare(String(a.at)));
  return { items: items.slice(0, DONE_LIMIT) };
}

// ---- Filter ----

const filterKey = (workspaceId: string, userId: string) => `${workspaceId}:${userId}`;

export function inboxFilterOf(core: StoreCore, userId: string, workspaceId: string): InboxFilter {
  const kept = filters(core).get(filterKey(workspaceId, userId));
  return kept ? { hidden_kinds: [...kept.hidden_kinds], hidden_projects: [...kept.hidden_projects] } : { hidden_kinds: [], hidden_projects: [] };
}

/** Keeps the whole filter: known kinds in their order, each project once. */
export function setInboxFilter(core: StoreCore, userId: string, workspaceId: string, filter: { hidden_kinds: string[]; hidden_projects: string[] }): InboxFilter {
  const unknown = filter.hidden_kinds.find((k) => !(INBOX_KINDS as readonly string[]).includes(k));
  if (unknown !== undefined) throw badRequest(`“${unknown.slice(0, 40)}” is not a kind of the inbox.`);
  const kept: InboxFilter = {
    hidden_kinds: INBOX_KINDS.filter((k) => filter.hidden_kinds.includes(k)),
    hidden_projects: [...new Set(filter.hidden_projects)],
  };
  filters(core).set(filterKey(workspaceId, userId), kept);
  return inboxFilterOf(core, userId, workspaceId);
}
