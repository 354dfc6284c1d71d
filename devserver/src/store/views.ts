import { accountMeFields } from './account.ts';
import type { Store } from './store.ts';
import type { Project, User } from './types.ts';

// Wire shapes: what the answers carry, built from the records.

export function userView(user: User) {
  return { id: user.id, display_name: user.display_name, email: user.email };
}

export function workspaceView(store: Store, workspaceId: string, userId: string) {
  const workspace = store.workspaces.get(workspaceId)!;
  return {
    id: workspace.id,
    slug: workspace.slug,
    name: workspace.name,
    role: store.membership(workspaceId, userId)?.role ?? 'guest',
    member_count: store.membersOf(workspaceId).length,
  };
}

export function meView(store: Store, user: User, sendsEmail: boolean) {
  return {
    user: userView(user),
    workspaces: store.workspacesOf(user.id).map(({ workspace }) => workspaceView(store, workspace.id, user.id)),
    sends_email: sendsEmail,
    hold_to_approve: user.hold_to_approve,
    has_password: user.password_hash !== null,
    email_confirmed: user.email_confirmed,
    providers: [],
    ...accountMeFields(store, user),
  };
}

export function projectView(store: Store, project: Project) {
  return {
    id: project.id,
    workspace_id: project.workspace_id,
    key: project.key,
    name: project.name,
    color: project.color,
    status: project.status,
    status_changed_at: project.status_changed_at,
    personal: project.personal,
    repository: project.repository,
    goal: project.goal,
    open_to_workspace: project.open_to_workspace,
    last_seq: store.lastSeq(project.id),
    created_at: project.created_at,
  };
}

export function memberView(store: Store, workspaceId: string) {
  return store.membersOf(workspaceId).map((m) => ({
    user: userView(store.users.get(m.user_id)!),
    role: m.role,
    joined_at: m.joined_at,
  }));
}

/** Task titles by number, read from the project's log until tasks have records of their own. */
export function tasksFromLog(store: Store, projectId: string): Map<number, { number: number; title: string; state: string }> {
  const tasks = new Map<number, { number: number; title: string; state: string }>();
  for (const event of store.events.get(projectId) ?? []) {
    if (!event.kind.startsWith('task.')) continue;
    const number = event.payload.number;
    if (typeof number !== 'number') continue;
    const title = typeof event.payload.title === 'string' ? event.payload.title : undefined;
    const task = tasks.get(number) ?? { number, title: title ?? `Task ${number}`, state: 'open' };
    if (title) task.title = title;
    const state = event.kind.slice('task.'.length);
    if (['completed', 'cancelled', 'failed'].includes(state)) task.state = 'done';
    else if (['claimed', 'renewed'].includes(state)) task.state = 'claimed';
    else if (['reopened', 'released', 'created', 'ready', 'lease_expired', 'unblocked'].includes(state)) {
      task.state = state === 'created' && event.payload.needs && (event.payload.needs as unknown[]).length ? 'waiting' : 'ready';
    }
    tasks.set(number, task);
  }
  return tasks;
}

export function summaryView(store: Store, project: Project) {
  const log = store.events.get(project.id) ?? [];
  const tasks = [...tasksFromLog(store, project.id).values()];
  const count = (kind: string) => log.filter((e) => e.kind === kind).length;
  return {
    project_id: project.id,
    waiting_on_you: 0,
    review: 0,
    sessions_running: 0,
    tasks: tasks.filter((t) => t.state !== 'done').length,
    ready: tasks.filter((t) => t.state === 'ready').length,
    done: tasks.filter((t) => t.state === 'done').length,
    decisions: count('decision.recorded'),
    references: count('reference.filed') + count('reference.shared'),
    drafted: 0,
    still_open: 0,
    people: store.projectPeople(project).map((id) => store.person(id)),
    last: log.length ? log[log.length - 1] : null,
  };
}
