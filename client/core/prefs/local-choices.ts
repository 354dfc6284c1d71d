// Readers and writers for the keys owned by single features (panel, agent names, home agent,
// side-panel talk, held messages, feed seen) and for the window-scoped session-storage keys.
// They use the same guarded access as the preference store.
import * as K from './keys.ts';
import {
  mergeProjectsDisplay,
  mergeSessionDisplay,
  readHomeAgent,
  readProjectsFilter,
  readStringList,
  readStringMap,
  type HomeAgent,
  type ProjectFilter,
  type ProjectsDisplay,
  type SessionDisplay,
} from './shapes.ts';
import { readJson, readLocal, readSession, writeLocal, writeSession } from './storage.ts';

export type { HomeAgent, ProjectFilter, ProjectsDisplay, SessionDisplay } from './shapes.ts';
export { mergeSessionDisplay, mergeProjectsDisplay, readProjectsFilter, mergeTaskDisplay, defaultTaskDisplay, defaultSessionDisplay } from './shapes.ts';

const anyJson = (v: unknown): v is unknown => true;
const localJson = (key: string): unknown => readJson<unknown>(readLocal(key), undefined, anyJson);
const sessionJson = (key: string): unknown => readJson<unknown>(readSession(key), undefined, anyJson);

export const PANEL_WIDTH_DEFAULT = 360;
export const PANEL_WIDTH_MIN = 300;
export const PANEL_WIDTH_MAX = 640;

/** At least 300, at most the smaller of 640 and half the window, rounded. */
export function clampPanelWidth(width: number, windowWidth: number): number {
  const max = Math.min(PANEL_WIDTH_MAX, windowWidth / 2);
  return Math.round(Math.max(PANEL_WIDTH_MIN, Math.min(width, max)));
}

export function panelWidth(windowWidth: number): number {
  const stored = Number.parseInt(readLocal(K.PANEL_WIDTH_KEY) ?? '', 10);
  return clampPanelWidth(Number.isFinite(stored) ? stored : PANEL_WIDTH_DEFAULT, windowWidth);
}

/** Stores a final width (not during a drag); the default width removes the key. Returns the width kept. */
export function storePanelWidth(width: number, windowWidth: number): number {
  const kept = clampPanelWidth(width, windowWidth);
  writeLocal(K.PANEL_WIDTH_KEY, kept === PANEL_WIDTH_DEFAULT ? null : String(kept));
  return kept;
}

export function panelHidden(): boolean {
  return readLocal(K.PANEL_HIDDEN_KEY) === '1';
}
export function setPanelHidden(hidden: boolean): void {
  writeLocal(K.PANEL_HIDDEN_KEY, hidden ? '1' : null);
}

/** Whether the panel is put away for a kind of view; shown unless stored as "1". */
export function panelAway(view: K.PanelViewKind): boolean {
  return readLocal(K.panelAwayKey(view)) === '1';
}
export function setPanelAway(view: K.PanelViewKind, away: boolean): void {
  writeLocal(K.panelAwayKey(view), away ? '1' : '0');
}

export function agentNames(): Record<string, string> {
  return readStringMap(localJson(K.AGENT_NAMES_KEY));
}
/** Merges names in (never prunes); writes only when a name changed. Returns whether it wrote. */
export function mergeAgentNames(names: Record<string, string>): boolean {
  const known = agentNames();
  let changed = false;
  for (const [id, name] of Object.entries(names)) {
    if (known[id] !== name) {
      known[id] = name;
      changed = true;
    }
  }
  if (changed) writeLocal(K.AGENT_NAMES_KEY, JSON.stringify(known));
  return changed;
}

export function homeAgent(): HomeAgent | null {
  return readHomeAgent(localJson(K.HOME_AGENT_KEY));
}
export function setHomeAgent(pick: HomeAgent | null): void {
  writeLocal(K.HOME_AGENT_KEY, pick ? JSON.stringify({ machineId: pick.machineId, agentId: pick.agentId }) : null);
}

export function talk(projectId: string): string | null {
  return readLocal(K.talkKey(projectId));
}
export function setTalk(projectId: string, sessionId: string | null): void {
  writeLocal(K.talkKey(projectId), sessionId);
}

export function coordHeld(projectId: string): string[] {
  return readStringList(localJson(K.coordHeldKey(projectId)));
}
/** An empty list removes the key. */
export function setCoordHeld(projectId: string, texts: readonly string[]): void {
  writeLocal(K.coordHeldKey(projectId), texts.length === 0 ? null : JSON.stringify(texts));
}

const DAY_MS = 24 * 60 * 60 * 1000;

/** When the project's feed was last opened; 24 hours before `now` when never (or unreadable). */
export function feedSeen(projectId: string, now: number = Date.now()): string {
  const stored = readLocal(K.feedSeenKey(projectId));
  if (stored !== null && !Number.isNaN(Date.parse(stored))) return stored;
  return new Date(now - DAY_MS).toISOString();
}
export function setFeedSeen(projectId: string, iso: string): void {
  writeLocal(K.feedSeenKey(projectId), iso);
}

export function afterSignIn(): string | null {
  return readSession(K.AFTER_SIGN_IN_KEY);
}
export function setAfterSignIn(path: string | null): void {
  writeSession(K.AFTER_SIGN_IN_KEY, path);
}

export function askName(): boolean {
  return readSession(K.ASK_NAME_KEY) === '1';
}
export function setAskName(ask: boolean): void {
  writeSession(K.ASK_NAME_KEY, ask ? '1' : null);
}

export function setNewTitle(title: string | null): void {
  writeSession(K.NEW_TITLE_KEY, title);
}
/**
 * Reads the title waiting for the next new-task form. It is removed on the next turn of the
 * event loop, so every reader in the same render still sees it.
 */
export function takeNewTitle(): string | null {
  const title = readSession(K.NEW_TITLE_KEY);
  if (title !== null) setTimeout(() => writeSession(K.NEW_TITLE_KEY, null), 0);
  return title;
}

export function sessionDisplay(): SessionDisplay {
  return mergeSessionDisplay(sessionJson(K.SESSION_DISPLAY_KEY));
}
export function setSessionDisplay(display: SessionDisplay | null): void {
  writeSession(K.SESSION_DISPLAY_KEY, display ? JSON.stringify(display) : null);
}

export function projectsDisplay(): ProjectsDisplay {
  return mergeProjectsDisplay(sessionJson(K.PROJECTS_DISPLAY_KEY));
}
export function setProjectsDisplay(display: ProjectsDisplay | null): void {
  writeSession(K.PROJECTS_DISPLAY_KEY, display ? JSON.stringify(display) : null);
}

export function projectsFilter(): { on: ProjectFilter[] } {
  return readProjectsFilter(sessionJson(K.PROJECTS_FILTER_KEY));
}
export function setProjectsFilter(on: readonly ProjectFilter[] | null): void {
  writeSession(K.PROJECTS_FILTER_KEY, on ? JSON.stringify({ on }) : null);
}
