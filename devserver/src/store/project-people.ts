// A project's people as its People tab reads them, and adding, changing and taking off people.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person, userByEmail, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent, lastSeq } from './event-log.ts';
import { myMachines } from './machines.ts';
import {
  addProjectMember,
  canOpen,
  dropProjectMember,
  mayManage,
  projectFor,
  projectMembers,
  projectPeople,
  projectRole,
} from './projects.ts';
import { ACTIVE, allSessions, recordOf } from './sessions.ts';
import { releaseHeldBy } from './tasks.ts';
import { projectTasks } from './tasks-state.ts';
import type { Project, ProjectRole } from './types.ts';
import { membership, workspaceById } from './workspaces.ts';

/** When each person last left (their last conversations stream closed). */
export const presenceDomain = defineDomain({
  name: 'presence',
  empty: () => ({ lastHere: new Map<string, string>() }),
  // Streams coming and going are not requests, so they stay out of the refused-request fingerprint.
  fingerprinted: false,
});

export function noteLeft(core: StoreCore, userId: string, at?: string): void {
  core.state(presenceDomain).lastHere.set(userId, at ?? core.now());
}

export function awaySince(core: StoreCore, userId: string): string | null {
  return core.state(presenceDomain).lastHere.get(userId) ?? null;
}

export interface HeldTask {
  number: number;
  key: string;
  title: string;
}

/** Tasks held now, by holder: claimed tasks and blocked ones that someone holds. */
export function heldTasks(core: StoreCore, project: Project): Map<string, HeldTask[]> {
  const byPerson = new Map<string, HeldTask[]>();
  for (const task of projectTasks(core, project.id)) {
    if ((task.state !== 'claimed' && task.state !== 'blocked') || task.holder_id === null) continue;
    const list = byPerson.get(task.holder_id) ?? [];
    list.push({ number: task.number, key: `${project.key}-${task.number}`, title: task.title });
    byPerson.set(task.holder_id, list);
  }
  return byPerson;
}

function personView(core: StoreCore, project: Project, userId: string, holds: Map<string, HeldTask[]>) {
  const user = userById(core, userId)!;
  const role = projectRole(core, project.id, userId);
  const sessions = allSessions(core).filter((s) => s.project_id === project.id);
  const own = sessions.filter((s) => s.owner_id === userId);
  const sharedWith = sessions.filter((s) => s.owner_id !== userId && s.audience === 'people' && s.shared_with?.includes(userId));
  const machines = myMachines(core, userId).filter((m) => m.workspace_id === null || m.workspace_id === project.workspace_id);
  return {
    user: { id: user.id, display_name: user.display_name, email: user.email },
    project_role: role?.role ?? null,
    workspace_role: membership(core, project.workspace_id, userId)?.role ?? 'guest',
    added_at: role?.added_at ?? null,
    added_by: role?.added_by ? person(core, role.added_by) : null,
    away_since: awaySince(core, userId),
    holds: (holds.get(userId) ?? []).map(({ key, title }) => ({ key, title })),
    sessions: own.length,
    shared_sessions: sharedWith.length,
    running_sessions: own.filter((s) => ACTIVE.has(recordOf(s).state)).length,
    machines: machines.map((m) => m.name),
  };
}

/** The `projectPeople` answer: everyone who may open the project, and whether the reader may manage them. */
export function projectPeopleView(core: StoreCore, userId: string, projectId: string) {
  const project = projectFor(core, userId, projectId);
  const holds = heldTasks(core, project);
  return {
    people: projectPeople(core, project).map((id) => personView(core, project, id, holds)),
    may_manage: mayManage(core, userId, project) && !project.personal && project.status !== 'draft',
    open_to_workspace: project.open_to_workspace,
    last_seq: lastSeq(core, project.id),
  };
}

function assertTeamProject(project: Project): void {
  if (project.personal || project.status === 'draft') {
    throw badRequest('Nobody else can be added to a personal project or a draft.');
  }
  if (project.status === 'archived') throw conflict(`${project.name} is archived, so it is read only.`, 'archived');
}

const admins = (core: StoreCore, project: Project) => projectMembers(core, project.id).filter((m) => m.role === 'admin');

/**
 * Adds a person of the workspace to the project, or changes their project role. A null role adds them
 * as a member and leaves anyone already added as they are.
 */
export function addProjectPerson(core: StoreCore, userId: string, projectId: string, email: string, role: ProjectRole | null) {
  const project = projectFor(core, userId, projectId);
  if (!mayManage(core, userId, project)) throw forbidden(`Only admins of ${project.name} add people or change their roles.`);
  assertTeamProject(project);
  const workspace = workspaceById(core, project.workspace_id)!;
  const user = userByEmail(core, email);
  if (!user || !membership(core, workspace.id, user.id)) {
    throw notFound(`${email} is not in ${workspace.name}. An admin of ${workspace.name} adds new people.`);
  }
  const had = projectRole(core, project.id, user.id);
  if (had && (role === null || had.role === role)) {
    throw conflict(`${user.display_name} is already in ${project.name}.`, 'already_in');
  }
  if (had?.role === 'admin' && role === 'member' && admins(core, project).length === 1) {
    throw conflict(`${user.display_name} is its only admin. Make someone else an admin first.`, 'only_admin');
  }
  const next = role ?? 'member';
  addProjectMember(core, project.id, user.id, next, userId);
  core.emit({ type: 'access', workspace_id: workspace.id });
  appendEvent(core, project.id, 'project.person_added', userId, { person: person(core, user.id), role: next });
}

/** Takes a person off the project (or the reader leaves it); the tasks they hold go back to Ready. */
export function removeProjectPerson(core: StoreCore, userId: string, projectId: string, personId: string) {
  const project = projectFor(core, userId, projectId);
  if (personId !== userId && !mayManage(core, userId, project)) {
    throw forbidden(`Only admins of ${project.name} take people off it.`);
  }
  assertTeamProject(project);
  const role = projectRole(core, project.id, personId);
  if (!role) throw notFound('That person is not added to this project.');
  const workspace = workspaceById(core, project.workspace_id)!;
  if (membership(core, workspace.id, personId)?.role === 'admin') {
    throw conflict(`Admins of ${workspace.name} open every project.`, 'workspace_admin');
  }
  if (role.role === 'admin' && admins(core, project).length === 1) {
    const who = personId === userId ? 'You are' : `${person(core, personId).display_name} is`;
    throw conflict(`${who} its only admin. Make someone else an admin first.`, 'only_admin');
  }
  dropProjectMember(core, project.id, personId);
  releaseHeldBy(core, userId, project.id, personId);
  core.emit({ type: 'access', workspace_id: workspace.id });
  appendEvent(core, project.id, 'project.person_removed', userId, { person: person(core, personId) });
  return { can_open: canOpen(core, personId, project) };
}
