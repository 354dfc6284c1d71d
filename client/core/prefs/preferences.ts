// The preference store: one reader and one writer per key. Writers take the value in its natural
// type; giving a writer nothing (null) removes the key. Every access is guarded (see storage.ts).
import * as K from './keys.ts';
import {
  mergeTaskDisplay,
  readCanvasPlaces,
  readComputerNotices,
  readStringList,
  readTaskDraft,
  type CanvasPlaces,
  type ComputerNotices,
  type TaskDisplay,
  type TaskDraft,
} from './shapes.ts';
import { readJson, readLocal, writeLocal } from './storage.ts';

export * from './keys.ts';
export * from './signals.ts';
export type { CanvasPlaces, ComputerNotices, TaskDisplay, TaskDraft } from './shapes.ts';

export type Look = 'frost' | 'dusk' | 'system';
export type TaskLayout = 'board' | 'list' | 'canvas';
export type CanvasLayout = 'list' | 'board';
export type SessionAudience = 'owner' | 'project';

/** At most this many ids are kept before a new one is added to the welcome list. */
export const WELCOME_SHUT_KEEP = 30;
export const PASSKEYS_HERE_KEEP = 10;

/** Trims the address and removes every trailing "/". */
export function normaliseServerAddress(text: string): string {
  return text.trim().replace(/\/+$/, '');
}

const anyJson = (v: unknown): v is unknown => true;
const parsed = (key: string): unknown => readJson<unknown>(readLocal(key), undefined, anyJson);

function setFlag(key: string, on: boolean): void {
  writeLocal(key, on ? '1' : null);
}

function welcomeList(): string[] {
  return (readLocal(K.WELCOME_SHUT_KEY) ?? '').split(',').filter((id) => id !== '');
}

export const prefs = {
  welcomeShut(projectId: string): boolean {
    return welcomeList().includes(projectId);
  },
  shutWelcome(projectId: string): void {
    // Presence is not tested first: the list keeps its last 30 and the new id goes on the end.
    writeLocal(K.WELCOME_SHUT_KEY, [...welcomeList().slice(-WELCOME_SHUT_KEEP), projectId].join(','));
  },

  passkeysHere(): string[] {
    return readStringList(parsed(K.PASSKEYS_HERE_KEY));
  },
  addPasskeyHere(id: string): void {
    const list = [...prefs.passkeysHere().filter((p) => p !== id), id].slice(-PASSKEYS_HERE_KEEP);
    writeLocal(K.PASSKEYS_HERE_KEY, JSON.stringify(list));
  },

  token(): string | null {
    const token = readLocal(K.TOKEN_KEY);
    return token ? token : null;
  },
  setToken(token: string | null): void {
    writeLocal(K.TOKEN_KEY, token ? token : null);
  },

  /** The stored server address; "" when absent (the page's own origin). */
  server(): string {
    return readLocal(K.SERVER_KEY) ?? '';
  },
  setServer(text: string | null): void {
    const address = normaliseServerAddress(text ?? '');
    writeLocal(K.SERVER_KEY, address === '' ? null : address);
  },

  sidebarHidden(): boolean {
    return readLocal(K.SIDEBAR_HIDDEN_KEY) === '1';
  },
  setSidebarHidden(hidden: boolean): void {
    setFlag(K.SIDEBAR_HIDDEN_KEY, hidden);
  },

  aboutHidden(): boolean {
    return readLocal(K.DM_ABOUT_HIDDEN_KEY) === '1';
  },
  setAboutHidden(hidden: boolean): void {
    setFlag(K.DM_ABOUT_HIDDEN_KEY, hidden);
  },

  taskDraft(projectId: string): TaskDraft {
    return readTaskDraft(parsed(K.taskDraftKey(projectId)));
  },
  setTaskDraft(projectId: string, json: string | null): void {
    writeLocal(K.taskDraftKey(projectId), json);
  },

  look(): Look {
    const look = readLocal(K.LOOK_KEY);
    return look === 'frost' || look === 'dusk' ? look : 'system';
  },
  setLook(look: Look | null): void {
    writeLocal(K.LOOK_KEY, look);
  },

  taskView(): TaskLayout {
    const view = readLocal(K.TASK_VIEW_KEY);
    return view === 'list' || view === 'canvas' ? view : 'board';
  },
  setTaskView(view: TaskLayout | null): void {
    writeLocal(K.TASK_VIEW_KEY, view);
  },

  /** `key` is "<userId>:<projectId>". */
  taskDisplay(key: string): TaskDisplay {
    return mergeTaskDisplay(parsed(K.taskDisplayKey(key)));
  },
  setTaskDisplay(key: string, json: string | null): void {
    writeLocal(K.taskDisplayKey(key), json);
  },

  canvasView(): CanvasLayout {
    return readLocal(K.CANVAS_VIEW_KEY) === 'list' ? 'list' : 'board';
  },
  setCanvasView(view: CanvasLayout | null): void {
    writeLocal(K.CANVAS_VIEW_KEY, view);
  },

  /** `key` is "<userId>.<projectId>". */
  canvasPlaces(key: string): CanvasPlaces {
    return readCanvasPlaces(parsed(K.canvasPlacesKey(key)));
  },
  setCanvasPlaces(key: string, json: string | null): void {
    writeLocal(K.canvasPlacesKey(key), json);
  },

  sessionAudience(): SessionAudience {
    return readLocal(K.SESSION_AUDIENCE_KEY) === 'project' ? 'project' : 'owner';
  },
  setSessionAudience(audience: SessionAudience | null): void {
    writeLocal(K.SESSION_AUDIENCE_KEY, audience);
  },

  sessionMachine(): string | null {
    return readLocal(K.SESSION_MACHINE_KEY);
  },
  setSessionMachine(id: string | null): void {
    writeLocal(K.SESSION_MACHINE_KEY, id);
  },

  /** On unless stored as "0". */
  sessionPlanFirst(): boolean {
    return readLocal(K.SESSION_PLAN_FIRST_KEY) !== '0';
  },
  setSessionPlanFirst(on: boolean): void {
    writeLocal(K.SESSION_PLAN_FIRST_KEY, on ? '1' : '0');
  },

  /** Off unless stored as "1". */
  sessionDraftPr(): boolean {
    return readLocal(K.SESSION_DRAFT_PR_KEY) === '1';
  },
  setSessionDraftPr(on: boolean): void {
    writeLocal(K.SESSION_DRAFT_PR_KEY, on ? '1' : '0');
  },

  lastProject(): string | null {
    return readLocal(K.PROJECT_KEY);
  },
  setLastProject(key: string | null): void {
    writeLocal(K.PROJECT_KEY, key);
  },

  firstRunSkipped(workspaceId: string): boolean {
    return readLocal(K.firstRunSkippedKey(workspaceId)) === '1';
  },
  skipFirstRun(workspaceId: string): void {
    writeLocal(K.firstRunSkippedKey(workspaceId), '1');
  },

  setupCardHidden(workspaceId: string): boolean {
    return readLocal(K.setupCardHiddenKey(workspaceId)) === '1';
  },
  hideSetupCard(workspaceId: string): void {
    writeLocal(K.setupCardHiddenKey(workspaceId), '1');
  },

  lastWorkspace(): string | null {
    return readLocal(K.WORKSPACE_KEY);
  },
  setLastWorkspace(slug: string | null): void {
    writeLocal(K.WORKSPACE_KEY, slug);
  },

  computerNotices(): ComputerNotices {
    return readComputerNotices(parsed(K.COMPUTER_NOTICES_KEY));
  },
  setComputerNotices(json: string | null): void {
    writeLocal(K.COMPUTER_NOTICES_KEY, json);
  },
};

export type Prefs = typeof prefs;
