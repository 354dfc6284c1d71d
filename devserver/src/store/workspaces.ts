// Workspaces and who is in them, with which role.
import { notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { newId } from './secrets.ts';
import type { Membership, Workspace, WorkspaceRole } from './types.ts';

export const workspacesDomain = defineDomain({
  name: 'workspaces',
  empty: () => ({ workspaces: new Map<string, Workspace>(), memberships: [] as Membership[] }),
});

const state = (core: StoreCore) => core.state(workspacesDomain);

export function workspaceById(core: StoreCore, workspaceId: string): Workspace | undefined {
  return state(core).workspaces.get(workspaceId);
}

export function allWorkspaces(core: StoreCore): Workspace[] {
  return [...state(core).workspaces.values()];
}

/** A URL slug for a workspace name, unique among the workspaces. */
export function uniqueSlug(core: StoreCore, name: string): string {
  const base =
    name
      .normalize('NFKD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '')
      .slice(0, 40) || 'workspace';
  const taken = new Set(allWorkspaces(core).map((w) => w.slug));
  let slug = base;
  for (let n = 2; taken.has(slug); n++) slug = `${base}-${n}`;
  return slug;
}

/** A new workspace with its maker as its admin. */
export function createWorkspace(core: StoreCore, userId: string, name: string): Workspace {
  const workspace: Workspace = { id: newId('w'), slug: uniqueSlug(core, name), name, created_at: core.now() };
  state(core).workspaces.set(workspace.id, workspace);
  addMember(core, workspace.id, userId, 'admin');
  return workspace;
}

export function membership(core: StoreCore, workspaceId: string, userId: string): Membership | undefined {
  return state(core).memberships.find((m) => m.workspace_id === workspaceId && m.user_id === userId);
}

export function membersOf(core: StoreCore, workspaceId: string): Membership[] {
  return state(core).memberships.filter((m) => m.workspace_id === workspaceId);
}

export function workspacesOf(core: StoreCore, userId: string): { workspace: Workspace; membership: Membership }[] {
  return state(core)
    .memberships.filter((m) => m.user_id === userId)
    .map((m) => ({ workspace: state(core).workspaces.get(m.workspace_id)!, membership: m }));
}

/** Adds a person to a workspace, or keeps their role when they are in it already. */
export function addMember(core: StoreCore, workspaceId: string, userId: string, role: WorkspaceRole): Membership {
  const existing = membership(core, workspaceId, userId);
  if (existing) return existing;
  const added: Membership = { workspace_id: workspaceId, user_id: userId, role, joined_at: core.now() };
  state(core).memberships.push(added);
  core.emit({ type: 'access', workspace_id: workspaceId });
  return added;
}

/** The workspace of a member, or 404: a workspace you are not in does not show that it exists. */
export function workspaceFor(core: StoreCore, userId: string, workspaceId: string): { workspace: Workspace; membership: Membership } {
  const workspace = workspaceById(core, workspaceId);
  const found = workspace && membership(core, workspaceId, userId);
  if (!workspace || !found) throw notFound('That workspace does not exist, or you are not in it.');
  return { workspace, membership: found };
}

export function isWorkspaceAdmin(core: StoreCore, workspaceId: string, userId: string): boolean {
  return membership(core, workspaceId, userId)?.role === 'admin';
}
