// Choosing what the signed-in application shows for a route, before and after the workspace loads.
import type { Me, Project, Workspace } from '../api/types.ts';
import { paths, type Route } from './routing/route.ts';

/** The workspace the route names, if the user belongs to it. */
export function routeWorkspace(route: Route, me: Me): Workspace | null {
  if (!('slug' in route)) return null;
  return me.workspaces.find((w) => w.slug === route.slug) ?? null;
}

/** Where to go when the route names no workspace of the user: the remembered one, else the first. */
export function fallbackWorkspace(me: Me, remembered: string | null): Workspace | null {
  return me.workspaces.find((w) => w.slug === remembered) ?? me.workspaces[0] ?? null;
}

/** On the workspace's own address, once its projects are loaded. */
export function workspaceLanding(
  slug: string,
  projects: readonly Project[],
  firstRunSkipped: boolean,
): { kind: 'first-run' } | { kind: 'go'; address: string } {
  if (projects.length === 0) return firstRunSkipped ? { kind: 'go', address: paths.projects(slug) } : { kind: 'first-run' };
  const first = projects.find((p) => !p.personal) ?? projects[0];
  return { kind: 'go', address: paths.project(slug, first.key) };
}
