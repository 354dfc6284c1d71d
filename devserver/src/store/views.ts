import { accountMeFields } from './account.ts';
import { person, userById, userView } from './auth.ts';
import type { StoreCore } from './core.ts';
import { draftCounts } from './drafts.ts';
import { eventsOf, lastSeq } from './event-log.ts';
import { projectPeople } from './projects.ts';
import { tasksFromLog } from './tasks.ts';
import type { Project, User } from './types.ts';
import { membersOf, membership, workspaceById, workspacesOf } from './workspaces.ts';

// Wire shapes that gather several domains: what the answers carry, built from the records.

export { tasksFromLog, userView };

export function workspaceView(core: StoreCore, workspaceId: string, userId: string) {
  const workspace = workspaceById(core, workspaceId)!;
  return {
    id: workspace.id,
    slug: workspace.slug,
    name: workspace.name,
    role: membership(core, workspaceId, userId)?.role ?? 'guest',
    member_count: membersOf(core, workspaceId).length,
  };
}

export function meView(core: StoreCore, user: User, sendsEmail: boolean) {
  return {
    user: userView(user),
    workspaces: workspacesOf(core, user.id).map(({ workspace }) => workspaceView(core, workspace.id, user.id)),
    sends_email: sendsEmail,
    hold_to_approve: user.hold_to_approve,
    has_password: user.password_hash !== null,
    email_confirmed: user.email_confirmed,
    providers: [],
    ...accountMeFields(core, user),
  };
}

export function projectView(core: StoreCore, project: Project) {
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
    last_seq: lastSeq(core, project.id),
    created_at: project.created_at,
  };
}

export function memberView(core: StoreCore, workspaceId: string) {
  return membersOf(core, workspaceId).map((m) => ({
    user: userView(userById(core, m.user_id)!),
    role: m.role,
    joined_at: m.joined_at,
  }));
}

export function summaryView(core: StoreCore, project: Project) {
  const log = eventsOf(core, project.id);
  const tasks = [...tasksFromLog(core, project.id).values()];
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
    ...draftCounts(core, project.id),
    people: projectPeople(core, project).map((id) => person(core, id)),
    last: log.length ? log[log.length - 1] : null,
  };
}
