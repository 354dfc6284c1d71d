// Screens of the areas, registered by key, so the frame shows them without importing an area.
// Keys: "tab:<project tab>" for a project tab, "settings:<page>" for a settings page.
import type { ComponentType } from 'react';
import type { Project, Workspace } from '../api/types.ts';
import type { SettingsPage } from '../routes/route.ts';
import type { ProjectView } from '../routes/screen.ts';

export interface PlaceProps {
  workspace: Workspace;
  /** The project of a project tab, or the project a settings page is about (null when none). */
  project: Project | null;
  /** The view of a project tab; null on settings pages. */
  view: ProjectView | null;
  /** The settings page; null on project tabs. */
  page: SettingsPage | null;
  label: string;
}

export type PlaceKey = `tab:${string}` | `settings:${string}`;

const places = new Map<string, ComponentType<PlaceProps>>();

export function registerPlace(key: PlaceKey, component: ComponentType<PlaceProps>): void {
  places.set(key, component);
}

export function placeFor(key: PlaceKey): ComponentType<PlaceProps> | null {
  return places.get(key) ?? null;
}
