import type { Me, Project, Workspace } from '../api/types';
import { routes } from './builders';
import { projectSettingsPages, type ProjectTab, type Route, type SettingsPage } from './route';

// Which screen the signed-in application shows, as a function of the route, the signed-in user,
// the loaded workspace data and the stored choices. The caller applies `replace` and `remember`.

export const screenTexts = {
  opening: 'Opening your workspace',
  loading: 'Loading',
  workspaceFailed: 'Could not load this workspace',
  noSuchProject: 'That project does not exist, or you cannot open it',
  noProjectForSettings: 'There is no project to keep secrets for yet',
} as const;

/** The open workspace's projects and members, loaded together. */
export type WorkspaceData =
  | { status: 'loading' }
  | { status: 'failed'; message: string }
  | { status: 'loaded'; projects: Project[]; members?: unknown };

export interface StoredChoices {
  /** "dovrel.workspace" */
  lastWorkspace: string | null;
  /** "dovrel.project" */
  lastProject: string | null;
  /** "dovrel.first-run-skipped.<workspaceId>" */
  firstRunSkipped: (workspaceId: string) => boolean;
}

export interface ScreenInput {
  route: Route;
  me: Pick<Me, 'workspaces'>;
  /** Data of the route's workspace (the caller loads it for `workspace` of the answer). */
  data: WorkspaceData;
  choices: StoredChoices;
  /** The query of the address, for the people tab's "c". */
  search?: string;
}

export type ProjectView =
  | { view: 'home' }
  | { view: 'discuss' }
  | { view: 'thread'; threadId: string }
  | { view: 'mentions'; threadId?: string }
  | { view: 'tasks' }
  | { view: 'task'; number: number }
  | { view: 'report'; reportId: string }
  | { view: 'sessions' }
  | { view: 'new-session' }
  | { view: 'session'; sessionId: string }
  | { view: 'review'; sessionId: string }
  | { view: 'bots' }
  | { view: 'new-bot' }
  | { view: 'bot'; botId: string }
  | { view: 'bot-talk'; botId: string }
  | { view: 'people' }
  | { view: 'person'; userId?: string; conversationId?: string }
  | { view: 'canvas'; referenceId?: string }
  | { view: 'context'; item?: string }
  | { view: 'history' };

/** The steps of the first run that an address can ask for with "?setup=<step>". */
export const SETUP_STEPS = ['machine', 'agent', 'people', 'project', 'ready'] as const;
export type SetupStep = (typeof SETUP_STEPS)[number];

/**
 * The first-run step the query asks for, or null. A request for the workspace step starts at the
 * machine step: the workspace exists once the address names it.
 */
export function setupStep(search: string): SetupStep | null {
  const value = new URLSearchParams(search.startsWith('?') ? search.slice(1) : search).get('setup');
  if (value === 'workspace') return 'machine';
  return (SETUP_STEPS as readonly string[]).includes(value ?? '') ? (value as SetupStep) : null;
}

export type Screen =
  | { kind: 'workspace-setup' }
  | { kind: 'opening' }
  | { kind: 'loading' }
  | { kind: 'workspace-failed'; message: string }
  | { kind: 'first-run'; step?: SetupStep }
  | { kind: 'projects' }
  | { kind: 'inbox'; projectKey?: string }
  | { kind: 'connect'; code: string }
  | { kind: 'no-such-project' }
  | { kind: 'draft'; project: Project }
  | { kind: 'project'; project: Project; tab: ProjectTab; view: ProjectView }
  | {
      kind: 'settings';
      page: SettingsPage;
      /** For pages about one project: the project they are about; null when there is none (yet). */
      project: Project | null;
      /** What a project page shows instead when it has no project: "Loading" or the no-project text. */
      waiting?: string;
      /** The project the settings navigation is about, on every page: the same choice as for a project page. */
      known: Project | null;
    };

export interface ScreenChoice {
  screen: Screen;
  /** The workspace the screen belongs to. */
  workspace: Workspace | null;
  /** An address to go to at once, replacing the current history entry. */
  replace?: string;
  /** Choices to store: "dovrel.workspace" and "dovrel.project". */
  remember?: { workspace?: string; project?: string };
}

function routeSlug(route: Route): string | null {
  return 'slug' in route ? route.slug : null;
}

/** The first project that is not personal, else the first one. */
export function firstTeamProject(projects: Project[]): Project | undefined {
  return projects.find((p) => !p.personal) ?? projects[0];
}

function positiveNumber(value: string): number | null {
  if (!/^\d+$/.test(value)) return null;
  const n = Number(value);
  return n > 0 && Number.isSafeInteger(n) ? n : null;
}

function projectView(route: Extract<Route, { name: 'project' }>, search: string): ProjectView {
  const { item, sub } = route;
  switch (route.tab) {
    case 'home':
      return { view: 'home' };
    case 'discuss':
      if (item === undefined) return { view: 'discuss' };
      if (item === 'mentions') return sub === undefined ? { view: 'mentions' } : { view: 'mentions', threadId: sub };
      return { view: 'thread', threadId: item };
    case 'tasks': {
      if (item === 'reports' && sub !== undefined) return { view: 'report', reportId: sub };
      const number = item !== undefined ? positiveNumber(item) : null;
      return number !== null ? { view: 'task', number } : { view: 'tasks' };
    }
    case 'sessions':
      if (item === undefined) return { view: 'sessions' };
      if (item === 'new') return { view: 'new-session' };
      return sub === 'review' ? { view: 'review', sessionId: item } : { view: 'session', sessionId: item };
    case 'bots':
      if (item === undefined) return { view: 'bots' };
      if (item === 'new') return { view: 'new-bot' };
      return sub === 'talk' ? { view: 'bot-talk', botId: item } : { view: 'bot', botId: item };
    case 'people': {
      const conversationId = new URLSearchParams(search.startsWith('?') ? search.slice(1) : search).get('c') ?? undefined;
      if (item === undefined && !conversationId) return { view: 'people' };
      const person: ProjectView = { view: 'person' };
      if (item !== undefined) person.userId = item;
      if (conversationId) person.conversationId = conversationId;
      return person;
    }
    case 'canvas':
      return item === undefined ? { view: 'canvas' } : { view: 'canvas', referenceId: item };
    case 'context':
      return item === undefined ? { view: 'context' } : { view: 'context', item };
    case 'history':
      return { view: 'history' };
  }
}

/** The same project address under another key, with its item, sub-item and query. */
function movedProject(route: Extract<Route, { name: 'project' }>, key: string, search: string): string {
  const rest = [route.item, route.sub].filter((part): part is string => part !== undefined).map(encodeURIComponent);
  const query = search === '' || search === '?' ? '' : search.startsWith('?') ? search : `?${search}`;
  return routes.project(route.slug, key, route.tab) + rest.map((part) => `/${part}`).join('') + query;
}

export function chooseScreen(input: ScreenInput): ScreenChoice {
  const { route, me, data, choices } = input;
  const workspaces = me.workspaces ?? [];
  if (workspaces.length === 0) return { screen: { kind: 'workspace-setup' }, workspace: null };

  if (route.name === 'connect') return { screen: { kind: 'connect', code: route.code }, workspace: null };

  const slug = routeSlug(route);
  const workspace = slug !== null ? workspaces.find((w) => w.slug === slug) : undefined;
  if (!workspace) {
    const target = workspaces.find((w) => w.slug === choices.lastWorkspace) ?? workspaces[0];
    return { screen: { kind: 'opening' }, workspace: null, replace: routes.workspace(target.slug) };
  }

  // A project key is remembered once the project is found in this workspace, never before: a key
  // from another workspace, or one that names nothing, would send the next visit nowhere.
  const remember: NonNullable<ScreenChoice['remember']> = { workspace: workspace.slug };
  const choice = (screen: Screen, replace?: string): ScreenChoice =>
    replace === undefined ? { screen, workspace, remember } : { screen, workspace, remember, replace };

  if (route.name === 'settings') {
    if (data.status === 'failed') return choice({ kind: 'workspace-failed', message: data.message });
    const forProject = projectSettingsPages.includes(route.page);
    if (data.status === 'loading') {
      return choice(
        forProject
          ? { kind: 'settings', page: route.page, project: null, waiting: screenTexts.loading, known: null }
          : { kind: 'settings', page: route.page, project: null, known: null },
      );
    }
    const byKey = (key: string | null | undefined) => (key ? data.projects.find((p) => p.key === key) : undefined);
    const known = byKey(route.key) ?? byKey(choices.lastProject) ?? firstTeamProject(data.projects) ?? null;
    if (!forProject) return choice({ kind: 'settings', page: route.page, project: null, known });
    return choice(
      known
        ? { kind: 'settings', page: route.page, project: known, known }
        : { kind: 'settings', page: route.page, project: null, waiting: screenTexts.noProjectForSettings, known },
    );
  }

  if (data.status === 'loading') return choice({ kind: 'loading' });
  if (data.status === 'failed') return choice({ kind: 'workspace-failed', message: data.message });
  const { projects } = data;

  switch (route.name) {
    case 'workspace': {
      // A step asked for by the address (the set-up card's "Open", or the guide keeping its place)
      // opens the guide whatever the projects and the skip say.
      const step = setupStep(input.search ?? '');
      if (step) return choice({ kind: 'first-run', step });
      const first = firstTeamProject(projects);
      if (first) return choice({ kind: 'loading' }, routes.project(workspace.slug, first.key));
      if (choices.firstRunSkipped(workspace.id)) return choice({ kind: 'projects' }, routes.projects(workspace.slug));
      return choice({ kind: 'first-run' });
    }
    case 'projects':
      return choice({ kind: 'projects' });
    case 'inbox':
      return choice(route.project === undefined ? { kind: 'inbox' } : { kind: 'inbox', projectKey: route.project });
    case 'project': {
      const project = projects.find((p) => p.key === route.key);
      if (!project) {
        // An address from before a key change moves to the project's key now.
        const renamed = projects.find((p) => Array.isArray(p.old_keys) && p.old_keys.includes(route.key));
        if (renamed) return choice({ kind: 'loading' }, movedProject(route, renamed.key, input.search ?? ''));
        return choice({ kind: 'no-such-project' });
      }
      remember.project = project.key;
      if (project.status === 'draft') return choice({ kind: 'draft', project });
      return choice({ kind: 'project', project, tab: route.tab, view: projectView(route, input.search ?? '') });
    }
    default:
      // Routes without a workspace were sent to one above.
      return choice({ kind: 'opening' });
  }
}
