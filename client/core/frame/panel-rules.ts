// Where the right-hand panel exists, the fold of the frame, and the grip's keyboard steps.
import type { Route } from '../routes/route.ts';

export const FOLD_WIDTH = 1100;
export const SHORT_HEIGHT = 900;
export const PANEL_DEFAULT = 360;
export const PANEL_MIN = 300;

export interface Fold {
  foldPanel: boolean;
  short: boolean;
}

export function foldFor(width: number, height: number): Fold {
  return { foldPanel: width < FOLD_WIDTH, short: height < SHORT_HEIGHT };
}

const PANEL_TABS = new Set(['home', 'context', 'canvas', 'history', 'discuss']);
const PANEL_TABS_WITHOUT_ITEM = new Set(['tasks', 'sessions', 'people']);

/** Whether the route has a panel at all. `draft` tells a draft project; a session's review has none. */
export function panelExists(route: Route, draft: boolean): boolean {
  if (route.name === 'inbox' || route.name === 'projects' || route.name === 'settings') return true;
  if (route.name !== 'project' || draft) return false;
  if (PANEL_TABS.has(route.tab)) return true;
  return PANEL_TABS_WITHOUT_ITEM.has(route.tab) && route.item === undefined;
}

/** The width after a key on the grip, or null for a key the grip does not handle. */
export function gripKey(key: string, shift: boolean, width: number, max: number): number | null {
  const step = shift ? 40 : 10;
  let next: number;
  if (key === 'ArrowLeft') next = width + step;
  else if (key === 'ArrowRight') next = width - step;
  else if (key === 'Home') next = PANEL_DEFAULT;
  else return null;
  return Math.round(Math.max(PANEL_MIN, Math.min(next, max)));
}

/** The most the panel may take: the smaller of 640 and half the window. */
export function panelMax(windowWidth: number): number {
  return Math.max(PANEL_MIN, Math.round(Math.min(640, windowWidth / 2)));
}
