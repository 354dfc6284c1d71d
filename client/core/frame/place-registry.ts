// Screens of the areas, registered by key, so the frame shows them without importing an area.
// Keys: "tab:<project tab>" for a project tab, "settings:<page>" for a settings page.
import type { ComponentType } from 'react';
import type { Me, Project, Workspace } from '../api/types.ts';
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

/** Keys: "tab:<project tab>", "settings:<page>", and "screen:projects" / "screen:draft" for the
 * workspace's project list and a draft project's page. */
export type PlaceKey = `tab:${string}` | `settings:${string}` | `screen:${string}`;

const places = new Map<string, ComponentType<PlaceProps>>();

export function registerPlace(key: PlaceKey, component: ComponentType<PlaceProps>): void {
  places.set(key, component);
}

export function placeFor(key: PlaceKey): ComponentType<PlaceProps> | null {
  return places.get(key) ?? null;
}

/** A page drawn without the frame: the join-or-create screen (no workspace yet) and the first run. */
export interface FullScreenProps {
  me: Me;
  /** Null on the join-or-create screen. */
  workspace: Workspace | null;
  /** The workspace's projects once loaded; null before or without a workspace. */
  projects: Project[] | null;
  /** Reads the workspace's projects again; settles once they are in. */
  reloadProjects?: () => Promise<void>;
}

export type FullScreenKey = 'workspace-setup' | 'first-run' | 'connect';

const fullScreens = new Map<FullScreenKey, ComponentType<FullScreenProps>>();

export function registerFullScreen(key: FullScreenKey, component: ComponentType<FullScreenProps>): void {
  fullScreens.set(key, component);
}

export function fullScreenFor(key: FullScreenKey): ComponentType<FullScreenProps> | null {
  return fullScreens.get(key) ?? null;
}

/** The project switcher the frame opens from the rail's project tile and with Ctrl+P. */
export interface SwitcherProps {
  workspace: Workspace;
  projects: Project[];
  workspaces: Workspace[];
  /** The rail's project tile, which the switcher stands beside. */
  anchor: HTMLElement | null;
  onClose: () => void;
}

let switcher: ComponentType<SwitcherProps> | null = null;

export function registerSwitcher(component: ComponentType<SwitcherProps>): void {
  switcher = component;
}

export function switcherComponent(): ComponentType<SwitcherProps> | null {
  return switcher;
}
