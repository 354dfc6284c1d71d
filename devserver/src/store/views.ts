import { accountMeFields } from './account.ts';
import { person, userById, userView } from './auth.ts';
import type { StoreCore } from './core.ts';
import { draftCounts } from './drafts.ts';
import { eventsOf, lastSeq } from './event-log.ts';
import { machineOf } from './machines.ts';
import { projectPeople } from './projects.ts';
import { allSessions, recordOf } from './sessions.ts';
import { isFinished, projectTasks } from './tasks-state.ts';
import type { Project, User } from './types.ts';
import { membersOf, membership, workspaceById, workspacesOf } from './workspaces.ts';
import { awaySince } from './project-people.ts';

// Wire shapes that gather several domains: what the answers carry, built from the records.

export { userView };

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
    repository: project.repository && {
      ...project.repository,
      // A renamed machine shows its new name.
      machine_name: machineOf(core, project.repository.machine_id)?.name ?? project.repository.machine_name,
    },
    goal: project.goal,
    open_to_workspace: project.open_to_workspace,
    last_seq: lastSeq(core, project.id),
    created_at: project.created_at,
    old_keys: [...(project.old_keys ?? [])],
  };
}

export function memberView(core: StoreCore, workspaceId: string) {
  return membersOf(core, workspaceId).map((m) => ({
    user: userView(userById(core, m.user_id)!),
    role: m.role,
    joined_at: m.joined_at,
    // Not in the catalogue's member shape; the people views read it for "away for …".
    away_since: awaySince(core, m.user_id),
  }));
}

const REFERENCE_IN = new Set(['reference.filed', 'reference.shared']);
const REFERENCE_OUT = new Set(['reference.removed', 'reference.deleted']);

/**
 * What a project card and the switcher show, counted from the project's tasks, sessions and log as
 * the reader sees them: what waits on the reader is theirs alone.
 */
export function summaryView(core: StoreCore, project: Project, readerId: string) {
  const log = eventsOf(core, project.id);
  const tasks = projectTasks(core, project.id);
  const sessions = allSessions(core)
    .filter((s) => s.project_id === project.id)
    .map(recordOf);
  const mine = sessions.filter((s) => s.owner.id === readerId);
  let decisions = 0;
  // By reference id: filing one, or moving it to another task, is still one reference.
  const references = new Set<unknown>();
  for (const e of log) {
    if (e.kind === 'decision.recorded') decisions++;
    else if (e.kind === 'decision.removed') decisions = Math.max(0, decisions - 1);
    else if (REFERENCE_IN.has(e.kind)) references.add(e.payload.reference_id);
    else if (REFERENCE_OUT.has(e.kind)) references.delete(e.payload.reference_id);
  }
  return {
    project_id: project.id,
    // The reader's sessions asking for an answer, and tasks blocked on the reader.
    waiting_on_you:
      mine.filter((s) => s.state === 'waiting_on_you').length +
      tasks.filter((t) => t.state === 'blocked' && t.blocked_on_id === readerId).length,
    // The reader's sessions whose changes are on their branch, waiting to be reviewed and merged.
    review: mine.filter(
      (s) => (s.state === 'idle' || s.state === 'ended') && s.branch_state === 'open' && s.added + s.removed > 0,
    ).length,
    sessions_running: sessions.filter((s) => s.state === 'starting' || s.state === 'running').length,
    // Every task the project has made: the number that fixes its key.
    tasks: tasks.length,
    ready: tasks.filter((t) => t.state === 'ready').length,
    done: tasks.filter((t) => isFinished(t.state)).length,
    decisions,
    references: references.size,
    // What a draft holds so far: its drafted tasks and open questions.
    ...draftCounts(core, project.id),
    people: projectPeople(core, project).map((id) => person(core, id)),
    last: log.length ? log[log.length - 1] : null,
  };
}
