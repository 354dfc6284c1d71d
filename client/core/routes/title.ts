import { tabLabels, viewKind, type Route, type ViewKind } from './route';

// What the page is called: the browser title, the hidden main heading and the place description.

export const productName = 'Dovrel Dore';

/** The route's label: "Sign in", the tab's label, "Inbox", "Settings" or "All projects"; none elsewhere. */
export function routeLabel(route: Route): string | null {
  switch (route.name) {
    case 'auth':
      return 'Sign in';
    case 'project':
      return tabLabels[route.tab];
    case 'inbox':
      return 'Inbox';
    case 'settings':
      return 'Settings';
    case 'projects':
      return 'All projects';
    default:
      return null;
  }
}

export interface TitleContext {
  /** The open project's name, when the route is in a project. */
  projectName?: string | null;
  workspaceName?: string | null;
  inboxCount?: number;
}

const present = (parts: (string | null | undefined)[]) => parts.filter((p): p is string => !!p);

/** The browser's page title, e.g. "(3) Tasks · Storefront · Dovrel Dore". */
export function pageTitle(route: Route, context: TitleContext = {}): string {
  const place = route.name === 'project' ? context.projectName : context.workspaceName;
  const title = present([routeLabel(route), place, productName]).join(' · ');
  const count = context.inboxCount ?? 0;
  return count > 0 ? `(${count}) ${title}` : title;
}

/** The hidden main heading for assistive technology: label and project name. */
export function mainHeading(route: Route, projectName?: string | null): string {
  return present([routeLabel(route), route.name === 'project' ? projectName : null]).join(', ');
}

interface InboxLists {
  items?: unknown[];
  memory?: unknown[];
  permissions?: unknown[];
  secrets?: unknown[];
  pulls?: unknown[];
  mentions?: unknown[];
}

const count = (list: unknown[] | undefined) => (Array.isArray(list) ? list.length : 0);

/** The inbox count: items, memory, permissions, secrets and pulls, and the mentions still "new". */
export function inboxCount(inbox: InboxLists | null | undefined): number {
  if (!inbox) return 0;
  const newMentions = Array.isArray(inbox.mentions)
    ? inbox.mentions.filter((m) => !!m && typeof m === 'object' && (m as { state?: unknown }).state === 'new').length
    : 0;
  return count(inbox.items) + count(inbox.memory) + count(inbox.permissions) + count(inbox.secrets) + count(inbox.pulls) + newMentions;
}

export interface PlaceDescription {
  icon: ViewKind;
  text: string;
}

function pageName(page: string): string {
  const spaced = page.replace(/[-_]/g, ' ');
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** What the agent side panel says the user is looking at. */
export function placeDescription(route: Route, projectName?: string | null): PlaceDescription {
  let text: string;
  if (route.name === 'settings') text = `Settings, ${pageName(route.page)}`;
  else if (route.name === 'project' && route.tab === 'tasks') text = 'Tasks board';
  else text = routeLabel(route) ?? tabLabels.home;
  return { icon: viewKind(route), text: projectName ? `${text}, ${projectName}` : text };
}
