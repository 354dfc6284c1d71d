// The address scheme: every screen lives under "/w/" + workspace slug, parsed from the path alone.

export const projectTabs = ['home', 'discuss', 'tasks', 'sessions', 'bots', 'people', 'canvas', 'context', 'history'] as const;
export type ProjectTab = (typeof projectTabs)[number];

/** Older tab names that still open their tab. */
export const tabAliases: Readonly<Record<string, ProjectTab>> = { overview: 'home', threads: 'discuss', dore: 'sessions' };

export const tabLabels: Readonly<Record<ProjectTab, string>> = {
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

export const settingsPages = [
  'profile',
  'members',
  'machines',
  'connections',
  'secrets',
  'passkeys',
  'general',
  'appearance',
  'agent-keys',
  'billing',
  'bots',
  'permissions',
  'notifications',
  'environment',
  'api',
] as const;
export type SettingsPage = (typeof settingsPages)[number];

export const defaultSettingsPage: SettingsPage = 'members';

/** Pages about one project: the project key is the next piece of the address. */
export const projectSettingsPages: readonly SettingsPage[] = ['secrets', 'general', 'bots', 'permissions', 'environment', 'connections'];

export interface SettingsGroup {
  heading: string;
  pages: { page: SettingsPage; label: string }[];
}

/** The settings navigation; "Permissions" is offered only when a project is known. */
export function settingsGroups(projectKnown: boolean): SettingsGroup[] {
  return [
    {
      heading: 'Your account',
      pages: [
        { page: 'profile', label: 'Profile' },
        { page: 'passkeys', label: 'Passkeys' },
        { page: 'notifications', label: 'Notifications' },
        { page: 'appearance', label: 'Appearance' },
        { page: 'api', label: 'API and MCP' },
      ],
    },
    {
      heading: 'This project',
      pages: [
        { page: 'general', label: 'General' },
        { page: 'environment', label: 'Environment' },
        { page: 'secrets', label: 'Secrets' },
        { page: 'connections', label: 'Connections' },
        { page: 'bots', label: 'Bots and routines' },
      ],
    },
    {
      heading: 'Workspace',
      pages: [
        { page: 'members', label: 'People' },
        { page: 'machines', label: 'Machines' },
        { page: 'agent-keys', label: 'Agent keys' },
        { page: 'billing', label: 'Billing' },
        ...(projectKnown ? [{ page: 'permissions' as const, label: 'Permissions' }] : []),
      ],
    },
  ];
}

export type Route =
  | { name: 'auth' }
  | { name: 'connect'; code: string }
  | { name: 'home' }
  | { name: 'workspace'; slug: string }
  | { name: 'projects'; slug: string }
  | { name: 'inbox'; slug: string; project?: string }
  | { name: 'settings'; slug: string; page: SettingsPage; key?: string }
  | { name: 'project'; slug: string; key: string; tab: ProjectTab; item?: string; sub?: string };

/** The kind of view a route shows: the right-hand panel is remembered per kind, and it picks the place icon. */
export type ViewKind = 'home' | 'discuss' | 'tasks' | 'dore' | 'bots' | 'people' | 'inbox' | 'settings' | 'all';

export function isProjectTab(value: string | undefined): value is ProjectTab {
  return value !== undefined && (projectTabs as readonly string[]).includes(value);
}

export function isSettingsPage(value: string | undefined): value is SettingsPage {
  return value !== undefined && (settingsPages as readonly string[]).includes(value);
}

function decodePiece(piece: string): string {
  try {
    return decodeURIComponent(piece);
  } catch {
    // A malformed escape is read as written rather than failing the whole address.
    return piece;
  }
}

/** The path's pieces: split on "/", empty ones dropped, each percent-decoded. */
export function pathPieces(path: string): string[] {
  return path
    .split('/')
    .filter((piece) => piece !== '')
    .map(decodePiece);
}

function queryValue(search: string, name: string): string | null {
  return new URLSearchParams(search.startsWith('?') ? search.slice(1) : search).get(name);
}

function hasSubItem(tab: ProjectTab, item: string | undefined): boolean {
  if (item === undefined) return false;
  switch (tab) {
    case 'discuss':
      return item === 'mentions';
    case 'bots':
      return true;
    case 'tasks':
      return item === 'reports';
    case 'sessions':
      return item !== 'new';
    default:
      return false;
  }
}

/** Parses a path (the query only for the connect code) into a route. */
export function parseRoute(path: string, search = ''): Route {
  const pieces = pathPieces(path);
  if (pieces[0] === 'sign-in') return { name: 'auth' };
  if (pieces[0] === 'connect') return { name: 'connect', code: queryValue(search, 'code') ?? '' };
  if (pieces[0] !== 'w' || pieces[1] === undefined) return { name: 'home' };
  const slug = pieces[1];
  const third = pieces[2];
  if (third === 'p' && pieces[3] !== undefined) {
    const named = pieces[4];
    const mapped = named !== undefined ? (tabAliases[named] ?? named) : undefined;
    const tab: ProjectTab = isProjectTab(mapped) ? mapped : 'home';
    const route: Route = { name: 'project', slug, key: pieces[3], tab };
    if (tab !== 'home' && pieces[5] !== undefined) {
      route.item = pieces[5];
      if (pieces[6] !== undefined && hasSubItem(tab, route.item)) route.sub = pieces[6];
    }
    return route;
  }
  if (third === 'settings') {
    const page = isSettingsPage(pieces[3]) ? pieces[3] : defaultSettingsPage;
    const route: Route = { name: 'settings', slug, page };
    if (projectSettingsPages.includes(page) && pieces[4] !== undefined) route.key = pieces[4];
    return route;
  }
  if (third === 'inbox') {
    const route: Route = { name: 'inbox', slug };
    if (pieces[3] !== undefined) route.project = pieces[3];
    return route;
  }
  if (third === 'projects') return { name: 'projects', slug };
  return { name: 'workspace', slug };
}

/**
 * The address a project path must be replaced with when its tab piece is not a canonical tab:
 * an alias becomes its tab (the rest kept), anything else the project's home. Null when it is fine.
 */
export function canonicalAddress(path: string, search = ''): string | null {
  const pieces = pathPieces(path);
  if (pieces[0] !== 'w' || pieces[1] === undefined || pieces[2] !== 'p' || pieces[3] === undefined) return null;
  const named = pieces[4];
  if (isProjectTab(named)) return null;
  const base = `/w/${encodeURIComponent(pieces[1])}/p/${encodeURIComponent(pieces[3])}`;
  const alias = named !== undefined ? tabAliases[named] : undefined;
  const rest = alias ? pieces.slice(5).map((piece) => '/' + encodeURIComponent(piece)).join('') : '';
  return `${base}/${alias ?? 'home'}${rest}${search}`;
}

export function viewKind(route: Route): ViewKind {
  switch (route.name) {
    case 'inbox':
      return 'inbox';
    case 'settings':
      return 'settings';
    case 'projects':
      return 'all';
    case 'project':
      switch (route.tab) {
        case 'discuss':
        case 'tasks':
        case 'bots':
        case 'people':
          return route.tab;
        case 'sessions':
          return 'dore';
        default:
          return 'home';
      }
    default:
      return 'home';
  }
}
