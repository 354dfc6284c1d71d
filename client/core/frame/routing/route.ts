// Addresses of the frame's places: the route parsed from a path, the builders the frame needs, and
// moving between addresses without a reload. Kept small and local until the shared routes module lands.

export const PROJECT_TABS = ['home', 'discuss', 'tasks', 'sessions', 'bots', 'people', 'canvas', 'context', 'history'] as const;
export type ProjectTab = (typeof PROJECT_TABS)[number];
const TAB_ALIASES: Record<string, ProjectTab> = { overview: 'home', threads: 'discuss', dore: 'sessions' };

export const TAB_LABELS: Record<ProjectTab, string> = {
  home: 'Home',
  discuss: 'Discuss',
  tasks: 'Tasks',
  sessions: 'Dore',
  bots: 'Bots',
  people: 'People',
  canvas: 'Canvas',
  context: 'Context',
  history: 'History',
};

export const SETTINGS_PAGES = [
  'profile', 'members', 'machines', 'connections', 'secrets', 'passkeys', 'general', 'appearance',
  'agent-keys', 'billing', 'bots', 'permissions', 'notifications', 'environment', 'api',
] as const;
export type SettingsPage = (typeof SETTINGS_PAGES)[number];
export const PROJECT_SETTINGS_PAGES: ReadonlySet<string> = new Set(['secrets', 'general', 'bots', 'permissions', 'environment', 'connections']);

export type Route =
  | { name: 'auth' }
  | { name: 'connect'; code: string }
  | { name: 'home' }
  | { name: 'workspace'; slug: string }
  | { name: 'projects'; slug: string }
  | { name: 'inbox'; slug: string; project?: string }
  | { name: 'settings'; slug: string; page: SettingsPage; key?: string }
  | { name: 'project'; slug: string; key: string; tab: ProjectTab; item?: string; sub?: string };

function isTab(text: string | undefined): text is ProjectTab {
  return (PROJECT_TABS as readonly string[]).includes(text ?? '');
}

function decode(piece: string): string {
  try {
    return decodeURIComponent(piece);
  } catch {
    return piece;
  }
}

export function parseRoute(path: string, search = ''): Route {
  const p = path.split('/').filter((s) => s !== '').map(decode);
  if (p[0] === 'sign-in') return { name: 'auth' };
  if (p[0] === 'connect') return { name: 'connect', code: new URLSearchParams(search).get('code') ?? '' };
  if (p[0] !== 'w' || p[1] === undefined) return { name: 'home' };
  const slug = p[1];
  if (p[2] === 'p' && p[3] !== undefined) {
    const raw = p[4];
    const tab: ProjectTab = raw !== undefined && raw in TAB_ALIASES ? TAB_ALIASES[raw] : isTab(raw) ? raw : 'home';
    const item = tab === 'home' ? undefined : p[5];
    const subAllowed =
      (tab === 'discuss' && item === 'mentions') ||
      (tab === 'bots' && item !== undefined) ||
      (tab === 'tasks' && item === 'reports') ||
      (tab === 'sessions' && item !== undefined && item !== 'new');
    return { name: 'project', slug, key: p[3], tab, item, sub: subAllowed ? p[6] : undefined };
  }
  if (p[2] === 'settings') {
    const page = (SETTINGS_PAGES as readonly string[]).includes(p[3] ?? '') ? (p[3] as SettingsPage) : 'members';
    return { name: 'settings', slug, page, key: PROJECT_SETTINGS_PAGES.has(page) ? p[4] : undefined };
  }
  if (p[2] === 'inbox') return { name: 'inbox', slug, project: p[3] };
  if (p[2] === 'projects') return { name: 'projects', slug };
  return { name: 'workspace', slug };
}

/** The canonical address for a project path whose tab piece is an alias, missing or unknown; else null. */
export function canonicalProjectPath(path: string): string | null {
  const p = path.split('/').filter((s) => s !== '');
  if (p[0] !== 'w' || p[1] === undefined || p[2] !== 'p' || p[3] === undefined) return null;
  const tab = decode(p[4] ?? '');
  if (isTab(tab)) return null;
  const base = `/w/${p[1]}/p/${p[3]}`;
  if (tab in TAB_ALIASES) return [base, TAB_ALIASES[tab], ...p.slice(5)].join('/');
  return `${base}/home`;
}

const enc = encodeURIComponent;
export const paths = {
  auth: () => '/sign-in',
  workspace: (slug: string) => `/w/${enc(slug)}`,
  projects: (slug: string) => `/w/${enc(slug)}/projects`,
  inbox: (slug: string, key?: string) => `/w/${enc(slug)}/inbox${key ? '/' + enc(key) : ''}`,
  settings: (slug: string, page: string = 'members') => `/w/${enc(slug)}/settings/${page}`,
  project: (slug: string, key: string, tab: ProjectTab = 'home') => `/w/${enc(slug)}/p/${enc(key)}/${tab}`,
  view: (slug: string, key: string, tab: ProjectTab, item: string) => `/w/${enc(slug)}/p/${enc(key)}/${tab}/${item}`,
};

/** The kind of view, for the panel memory and the place icon. */
export function viewKind(route: Route): 'home' | 'discuss' | 'tasks' | 'dore' | 'bots' | 'people' | 'inbox' | 'settings' | 'all' {
  if (route.name === 'inbox') return 'inbox';
  if (route.name === 'settings') return 'settings';
  if (route.name === 'projects') return 'all';
  if (route.name === 'project') {
    if (route.tab === 'discuss' || route.tab === 'tasks' || route.tab === 'bots' || route.tab === 'people') return route.tab;
    if (route.tab === 'sessions') return 'dore';
  }
  return 'home';
}
