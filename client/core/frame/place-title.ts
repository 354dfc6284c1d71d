// The label of a route for the view's title, the page title and the hidden main heading.
import type { Route } from './routing/route.ts';
import { TAB_LABELS } from './routing/route.ts';

export function routeLabel(route: Route): string {
  switch (route.name) {
    case 'auth': return 'Sign in';
    case 'project': return TAB_LABELS[route.tab];
    case 'inbox': return 'Inbox';
    case 'settings': return 'Settings';
    case 'projects': return 'All projects';
    default: return '';
  }
}

/** "(3) Tasks · Storefront · Dovrel Dore": the present parts joined, with the inbox count when above zero. */
export function pageTitle(label: string, place: string | null, inboxCount: number): string {
  const title = [label, place, 'Dovrel Dore'].filter((part) => part).join(' · ');
  return inboxCount > 0 ? `(${inboxCount}) ${title}` : title;
}
