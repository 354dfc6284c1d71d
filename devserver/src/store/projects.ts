// Projects, who was added to them, and who may open and manage them.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent, openLog } from './event-log.ts';
import { machineOf } from './machines.ts';
import { newId } from './secrets.ts';
import { projectTasks } from './tasks-state.ts';
import type { Project, ProjectMember, ProjectStatus, Repository } from './types.ts';
import { membersOf, membership, workspaceFor } from './workspaces.ts';

export const KEY_PATTERN = /^[A-Z0-9]{1,6}$/;

export const projectsDomain = defineDomain({
  name: 'projects',
  empty: () => ({ projects: new Map<string, Project>(), members: [] as ProjectMember[] }),
});

const state = (core: StoreCore) => core.state(projectsDomain);

export function projectById(core: StoreCore, projectId: string): Project | undefined {
  return state(core).projects.get(projectId);
}

export function allProjects(core: StoreCore): Project[] {
  return [...state(core).projects.values()];
}

export function projectRole(core: StoreCore, projectId: string, userId: string): ProjectMember | undefined {
  return state(core).members.find((m) => m.project_id === projectId && m.user_id === userId);
}

/** Who may open a project: its owner for drafts and personal ones; else admins, the people added, and members when it is open. */
export function canOpen(core: StoreCore, userId: string, project: Project): boolean {
  if (project.status === 'draft' || project.personal) return project.owner_id === userId;
  const member = membership(core, project.workspace_id, userId);
  if (!member) return false;
  if (member.role === 'admin') return true;
  if (projectRole(core, project.id, userId)) return true;
  return project.open_to_workspace && member.role !== 'guest';
}

export function mayManage(core: StoreCore, userId: string, project: Project): boolean {
  if (project.personal || project.status === 'draft') return project.owner_id === userId;
  if (membership(core, project.workspace_id, userId)?.role === 'admin') return true;
  return projectRole(core, project.id, userId)?.role === 'admin';
}

export function visibleProjects(core: StoreCore, userId: string, workspaceId: string): Project[] {
  return allProjects(core).filter((p) => p.workspace_id === workspaceId && canOpen(core, userId, p));
}

/** The project, when the person may open it; otherwise 404, the same as for an unknown id. */
export function projectFor(core: StoreCore, userId: string, projectId: string): Project {
  const project = projectById(core, projectId);
  if (!project || !canOpen(core, userId, project)) {
    throw notFound('That project does not exist, or you cannot open it.');
  }
  return project;
}

export function insertProject(core: StoreCore, project: Project): void {
  state(core).projects.set(project.id, project);
  openLog(core, project.id);
}

export function addProjectMember(core: StoreCore, projectId: string, userId: string, role: ProjectMember['role'], addedBy: string | null): void {
  const existing = projectRole(core, projectId, userId);
  if (existing) existing.role = role;
  else state(core).members.push({ project_id: projectId, user_id: userId, role, added_at: core.now(), added_by: addedBy });
}

/** Takes a person's project role away; true when they had one. */
export function dropProjectMember(core: StoreCore, projectId: string, userId: string): boolean {
  const members = state(core).members;
  const at = members.findIndex((m) => m.project_id === projectId && m.user_id === userId);
  if (at < 0) return false;
  members.splice(at, 1);
  return true;
}

/** The people with a project role. */
export function projectMembers(core: StoreCore, projectId: string): ProjectMember[] {
  return state(core).members.filter((m) => m.project_id === projectId);
}

/** Everyone who may open the project. */
export function projectPeople(core: StoreCore, project: Project): string[] {
  if (project.personal || project.status === 'draft') return [project.owner_id];
  return membersOf(core, project.workspace_id)
    .filter((m) => canOpen(core, m.user_id, project))
    .map((m) => m.user_id);
}

/** The key a name suggests: one word gives its first three characters, more give the first letters of four. */
export function suggestKey(name: string): string {
  const words = name.split(/[^A-Za-z0-9]+/).filter(Boolean);
  if (words.length === 0) return '';
  if (words.length === 1) return words[0].slice(0, 3).toUpperCase();
  return words
    .slice(0, 4)
    .map((w) => w[0])
    .join('')
    .toUpperCase();
}

/** Keys a project answers to: its own, and the ones it had before. */
export function keysOf(project: Project): string[] {
  return [project.key, ...(project.old_keys ?? [])];
}

/**
 * Whether another project of the workspace answers to the key, now or from before: an old key
 * stays with its project so that addresses made with it keep opening that project.
 */
function keyTaken(core: StoreCore, workspaceId: string, key: string, except?: string): Project | undefined {
  return allProjects(core).find((p) => p.workspace_id === workspaceId && p.id !== except && keysOf(p).includes(key));
}

function refuseTakenKey(core: StoreCore, workspaceId: string, key: string, except?: string): void {
  const other = keyTaken(core, workspaceId, key, except);
  if (!other) return;
  throw conflict(
    other.key === key
      ? `Another project here already uses the key ${key}.`
      : `Another project here used the key ${key} before, and its old addresses still open it. Pick another key.`,
    'key_taken',
  );
}

/** A free key for a project whose creator named none: the suggested one, numbered when taken. */
export function chooseKey(core: StoreCore, workspaceId: string, name: string): string {
  const base = suggestKey(name) || 'P';
  if (!keyTaken(core, workspaceId, base)) return base;
  for (let n = 2; ; n++) {
    const key = `${base.slice(0, 6 - String(n).length)}${n}`;
    if (!keyTaken(core, workspaceId, key)) return key;
  }
}

/**
 * The repository of a new project: a folder that one of the person's machines shares, or a team
 * machine of this workspace. Anything else is refused before the project is made.
 */
export function checkRepository(
  core: StoreCore,
  userId: string,
  workspaceId: string,
  wanted: { machine_id: string; folder: string },
): Repository {
  const machine = machineOf(core, wanted.machine_id);
  const usable = machine && (machine.workspace_id === null ? machine.owner_id === userId : machine.workspace_id === workspaceId);
  if (!machine || !usable) throw notFound('That machine does not exist, or it is not yours.');
  const folder = wanted.folder.length > 1 ? wanted.folder.replace(/\/+$/, '') : wanted.folder;
  if (!machine.shares.includes(folder)) {
    throw badRequest(
      `${machine.name} does not share ${folder}. Share it with dovrel machine share ${folder}, then restart its runner.`,
      'folder_not_shared',
    );
  }
  return { machine_id: machine.id, folder, machine_name: machine.name };
}

export interface NewProject {
  name: string;
  key: string | null;
  color: string;
  goal: string | null;
  repository: { machine_id: string; folder: string } | null;
  open_to_workspace: boolean;
}

/** What only the server's own callers (the demo seed, drafts) choose: a personal project, or a draft. */
export interface NewProjectOptions {
  at?: string;
  personal?: boolean;
  status?: 'in_progress' | 'draft';
}

export function createProject(
  core: StoreCore,
  userId: string,
  workspaceId: string,
  fields: NewProject,
  options: NewProjectOptions | string = {},
): Project {
  const { at, personal = false, status = 'in_progress' } = typeof options === 'string' ? { at: options } : options;
  const { membership } = workspaceFor(core, userId, workspaceId);
  if (membership.role === 'guest') throw forbidden('A guest cannot start a project. Ask an admin to add you to one.');
  const repository = fields.repository ? checkRepository(core, userId, workspaceId, fields.repository) : null;
  if (fields.key !== null) refuseTakenKey(core, workspaceId, fields.key);
  const now = at ?? core.now();
  const project: Project = {
    id: newId('p'),
    workspace_id: workspaceId,
    key: fields.key ?? chooseKey(core, workspaceId, fields.name),
    name: fields.name,
    color: fields.color,
    status,
    status_changed_at: null,
    personal,
    owner_id: userId,
    repository,
    goal: fields.goal ?? '',
    open_to_workspace: personal || status === 'draft' ? false : fields.open_to_workspace,
    created_at: now,
    old_keys: [],
  };
  insertProject(core, project);
  if (!personal && status !== 'draft') addProjectMember(core, project.id, userId, 'admin', null);
  core.emit({ type: 'access', workspace_id: workspaceId });
  appendEvent(core, project.id, 'project.created', userId, { name: project.name, key: project.key }, now);
  return project;
}

export interface ProjectChange {
  name?: string;
  key?: string;
  goal?: string | null;
  color?: string;
  open_to_workspace?: boolean;
}

function assertEditable(core: StoreCore, userId: string, project: Project): void {
  if (!mayManage(core, userId, project)) throw forbidden(`Only admins of ${project.name} change it.`);
  if (project.status === 'archived') {
    throw conflict(`${project.name} is archived, so it is read only. Set it back to In progress to change it.`, 'archived');
  }
}

/** Changes the named fields; the event lists only what really changed. */
export function updateProject(core: StoreCore, userId: string, projectId: string, change: ProjectChange): Project {
  const project = projectFor(core, userId, projectId);
  assertEditable(core, userId, project);
  const payload: Record<string, unknown> = {};
  if (change.key !== undefined && change.key !== project.key) {
    const tasks = projectTasks(core, project.id).length;
    if (tasks > 0) {
      throw conflict(`${project.key} has ${tasks} task${tasks === 1 ? '' : 's'}, so the key is fixed.`, 'key_fixed');
    }
    refuseTakenKey(core, project.workspace_id, change.key, project.id);
  }
  if (change.open_to_workspace !== undefined && project.personal) {
    throw badRequest('A personal project is only yours; it cannot be opened to the workspace.');
  }
  if (change.name !== undefined && change.name !== project.name) payload.name = project.name = change.name;
  if (change.key !== undefined && change.key !== project.key) {
    // The old key keeps opening the project; taking a key back drops it from the old ones.
    const old = project.key;
    project.old_keys = [...(project.old_keys ?? []).filter((k) => k !== change.key && k !== old), old];
    payload.key = project.key = change.key;
    payload.from_key = old;
  }
  if (change.goal !== undefined && (change.goal ?? '') !== project.goal) {
    project.goal = change.goal ?? '';
    payload.goal = project.goal;
  }
  if (change.color !== undefined && change.color.toLowerCase() !== project.color.toLowerCase()) {
    payload.color = project.color = change.color;
  }
  if (change.open_to_workspace !== undefined && change.open_to_workspace !== project.open_to_workspace) {
    payload.open_to_workspace = project.open_to_workspace = change.open_to_workspace;
    core.emit({ type: 'access', workspace_id: project.workspace_id });
  }
  const changed = ['name', 'key', 'goal', 'color', 'open_to_workspace'].filter((part) => part in payload);
  if (changed.length) appendEvent(core, project.id, 'project.changed', userId, { ...payload, changed });
  return project;
}

export function setProjectStatus(core: StoreCore, userId: string, projectId: string, status: ProjectStatus, at?: string): void {
  const project = projectFor(core, userId, projectId);
  if (project.status === 'draft') {
    throw conflict('A draft becomes a project when it is created from the composer.', 'draft');
  }
  if (!mayManage(core, userId, project) && membership(core, project.workspace_id, userId)?.role === 'guest') {
    throw forbidden('A guest cannot change the status of a project.');
  }
  if (project.status === status) return;
  const from = project.status;
  project.status = status;
  project.status_changed_at = at ?? core.now();
  appendEvent(core, project.id, 'project.status_changed', userId, { status, from }, project.status_changed_at);
}
