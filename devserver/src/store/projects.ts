import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { newId } from './secrets.ts';
import type { Store } from './store.ts';
import { tasksFromLog } from './views.ts';
import type { Project, ProjectStatus, Workspace } from './types.ts';

export const KEY_PATTERN = /^[A-Z0-9]{1,6}$/;

/** A URL slug for a workspace name, unique among the workspaces. */
export function uniqueSlug(store: Store, name: string): string {
  const base =
    name
      .normalize('NFKD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '')
      .slice(0, 40) || 'workspace';
  const taken = new Set([...store.workspaces.values()].map((w) => w.slug));
  let slug = base;
  for (let n = 2; taken.has(slug); n++) slug = `${base}-${n}`;
  return slug;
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

function keyTaken(store: Store, workspaceId: string, key: string, except?: string): boolean {
  return [...store.projects.values()].some((p) => p.workspace_id === workspaceId && p.key === key && p.id !== except);
}

/** A free key for a project whose creator named none: the suggested one, numbered when taken. */
function chooseKey(store: Store, workspaceId: string, name: string): string {
  const base = suggestKey(name) || 'P';
  if (!keyTaken(store, workspaceId, base)) return base;
  for (let n = 2; ; n++) {
    const key = `${base.slice(0, 6 - String(n).length)}${n}`;
    if (!keyTaken(store, workspaceId, key)) return key;
  }
}

export function createWorkspace(store: Store, userId: string, name: string): Workspace {
  const workspace = store.createWorkspace(name, uniqueSlug(store, name));
  store.addMember(workspace.id, userId, 'admin');
  return workspace;
}

export interface NewProject {
  name: string;
  key: string | null;
  color: string;
  goal: string | null;
  repository: { machine_id: string; folder: string } | null;
  open_to_workspace: boolean;
}

export function createProject(store: Store, userId: string, workspaceId: string, fields: NewProject, at?: string): Project {
  const { membership } = store.workspaceFor(userId, workspaceId);
  if (membership.role === 'guest') throw forbidden('A guest cannot start a project. Ask an admin to add you to one.');
  if (fields.repository) {
    // Machines arrive with the machine families; until then no folder can be named.
    throw notFound('That machine does not exist, or it is not yours.');
  }
  if (fields.key !== null && keyTaken(store, workspaceId, fields.key)) {
    throw conflict(`Another project here already uses the key ${fields.key}.`, 'key_taken');
  }
  const now = at ?? store.now();
  const project: Project = {
    id: newId('p'),
    workspace_id: workspaceId,
    key: fields.key ?? chooseKey(store, workspaceId, fields.name),
    name: fields.name,
    color: fields.color,
    status: 'in_progress',
    status_changed_at: null,
    personal: false,
    owner_id: userId,
    repository: null,
    goal: fields.goal ?? '',
    open_to_workspace: fields.open_to_workspace,
    created_at: now,
  };
  store.insertProject(project);
  store.addProjectMember(project.id, userId, 'admin', null);
  store.emit({ type: 'access', workspace_id: workspaceId });
  store.appendEvent(project.id, 'project.created', userId, { name: project.name, key: project.key }, now);
  return project;
}

export interface ProjectChange {
  name?: string;
  key?: string;
  goal?: string | null;
  color?: string;
  open_to_workspace?: boolean;
}

function assertEditable(store: Store, userId: string, project: Project): void {
  if (!store.mayManage(userId, project)) throw forbidden(`Only admins of ${project.name} change it.`);
  if (project.status === 'archived') {
    throw conflict(`${project.name} is archived, so it is read only. Set it back to In progress to change it.`, 'archived');
  }
}

/** Changes the named fields; the event lists only what really changed. */
export function updateProject(store: Store, userId: string, projectId: string, change: ProjectChange): Project {
  const project = store.projectFor(userId, projectId);
  assertEditable(store, userId, project);
  const payload: Record<string, unknown> = {};
  if (change.key !== undefined && change.key !== project.key) {
    const tasks = tasksFromLog(store, project.id).size;
    if (tasks > 0) {
      throw conflict(`${project.key} has ${tasks} task${tasks === 1 ? '' : 's'}, so the key is fixed.`, 'key_fixed');
    }
    if (keyTaken(store, project.workspace_id, change.key, project.id)) {
      throw conflict(`Another project here already uses the key ${change.key}.`, 'key_taken');
    }
  }
  if (change.open_to_workspace !== undefined && project.personal) {
    throw badRequest('A personal project is only yours; it cannot be opened to the workspace.');
  }
  if (change.name !== undefined && change.name !== project.name) payload.name = project.name = change.name;
  if (change.key !== undefined && change.key !== project.key) payload.key = project.key = change.key;
  if (change.goal !== undefined && (change.goal ?? '') !== project.goal) {
    project.goal = change.goal ?? '';
    payload.goal = project.goal;
  }
  if (change.color !== undefined && change.color.toLowerCase() !== project.color.toLowerCase()) {
    payload.color = project.color = change.color;
  }
  if (change.open_to_workspace !== undefined && change.open_to_workspace !== project.open_to_workspace) {
    payload.open_to_workspace = project.open_to_workspace = change.open_to_workspace;
    store.emit({ type: 'access', workspace_id: project.workspace_id });
  }
  if (Object.keys(payload).length) store.appendEvent(project.id, 'project.changed', userId, payload);
  return project;
}

export function setProjectStatus(store: Store, userId: string, projectId: string, status: ProjectStatus): void {
  const project = store.projectFor(userId, projectId);
  if (project.status === 'draft') {
    throw conflict('A draft becomes a project when it is created from the composer.', 'draft');
  }
  if (!store.mayManage(userId, project) && store.membership(project.workspace_id, userId)?.role === 'guest') {
    throw forbidden('A guest cannot change the status of a project.');
  }
  if (project.status === status) return;
  const from = project.status;
  project.status = status;
  project.status_changed_at = store.now();
  store.appendEvent(project.id, 'project.status_changed', userId, { status, from });
}
