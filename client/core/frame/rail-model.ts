// What the rail shows: the current project, the inbox count and badge, the place of the route.
import type { Project } from '../api/types.ts';
import type { Route } from '../routes/route.ts';

/** The route's project, else the last project, else the first non-personal, non-draft project, else the first. */
export function railProject(route: Route, lastKey: string | null, projects: readonly Project[]): Project | null {
  const byKey = (key: string | null | undefined) => (key ? projects.find((p) => p.key === key) ?? null : null);
  if (route.name === 'project') {
    const own = byKey(route.key);
    if (own) return own;
  }
  // A remembered draft is not the place for project-wide things: the rail would lead into the composer.
  const last = byKey(lastKey);
  if (last && last.status !== 'draft') return last;
  return projects.find((p) => !p.personal && p.status !== 'draft') ?? projects[0] ?? null;
}

export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}

export function inboxTipLine(count: number): string {
  if (count === 0) return 'Nothing waits on you';
  return `${count} ${count === 1 ? 'thing waits' : 'things wait'} on you`;
}

/** The inbox link's name: the count is read out with it. */
export function inboxLinkLabel(count: number): string {
  return count > 0 ? `Inbox, ${count} waiting` : 'Inbox';
}

export type Place = 'home' | 'discuss' | 'tasks' | 'sessions' | 'bots' | 'people' | 'inbox' | 'settings' | 'all';

/** The rail place to highlight; a draft project counts as "all". */
export function routePlace(route: Route, draft: boolean): Place | null {
  if (route.name === 'inbox') return 'inbox';
  if (route.name === 'settings') return 'settings';
  if (route.name === 'projects') return 'all';
  if (route.name !== 'project') return null;
  if (draft) return 'all';
  const tab = route.tab;
  if (tab === 'home' || tab === 'discuss' || tab === 'tasks' || tab === 'sessions' || tab === 'bots' || tab === 'people') return tab;
  return 'home';
}
