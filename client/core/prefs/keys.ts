// Every key the client keeps on the device. Families take the id or key spliced in as written.

export const KEY_PREFIX = 'dovrel.';

// Local storage.
export const TOKEN_KEY = 'dovrel.token';
export const SERVER_KEY = 'dovrel.server';
export const WORKSPACE_KEY = 'dovrel.workspace';
export const PROJECT_KEY = 'dovrel.project';
export const LOOK_KEY = 'dovrel.look';
export const SIDEBAR_HIDDEN_KEY = 'dovrel.sidebar-hidden';
export const PANEL_HIDDEN_KEY = 'dovrel.panel-hidden';
export const PANEL_WIDTH_KEY = 'dovrel.panel-width';
export const panelAwayKey = (view: PanelViewKind): string => `dovrel.panel-away.${view}`;
export const WELCOME_SHUT_KEY = 'dovrel.welcome-shut';
export const PASSKEYS_HERE_KEY = 'dovrel.passkeys.here';
export const DM_ABOUT_HIDDEN_KEY = 'dovrel.dm-about-hidden';
export const taskDraftKey = (projectId: string): string => `dovrel.task-draft.${projectId}`;
export const TASK_VIEW_KEY = 'dovrel.task-view';
/** `key` is "<userId>:<projectId>", the detail of the "dovrel:task-display" signal. */
export const taskDisplayKey = (key: string): string => `dovrel.task-display.${key}`;
export const taskDisplaySuffix = (userId: string, projectId: string): string => `${userId}:${projectId}`;
/** `key` is "<userId>.<projectId>". */
export const canvasPlacesKey = (key: string): string => `dovrel.canvas-places.${key}`;
export const canvasPlacesSuffix = (userId: string, projectId: string): string => `${userId}.${projectId}`;
export const CANVAS_VIEW_KEY = 'dovrel.canvas-view';
export const SESSION_AUDIENCE_KEY = 'dovrel.session-audience';
export const SESSION_MACHINE_KEY = 'dovrel.session-machine';
export const SESSION_PLAN_FIRST_KEY = 'dovrel.session-plan-first';
export const SESSION_DRAFT_PR_KEY = 'dovrel.session-draft-pr';
export const firstRunSkippedKey = (workspaceId: string): string => `dovrel.first-run-skipped.${workspaceId}`;
export const setupCardHiddenKey = (workspaceId: string): string => `dovrel.setup-card-hidden.${workspaceId}`;
export const COMPUTER_NOTICES_KEY = 'dovrel.computer-notices';
export const AGENT_NAMES_KEY = 'dovrel.agent-names';
export const HOME_AGENT_KEY = 'dovrel.home-agent';
export const talkKey = (projectId: string): string => `dovrel.talk.${projectId}`;
export const coordHeldKey = (projectId: string): string => `dovrel.coord-held.${projectId}`;
export const feedSeenKey = (projectId: string): string => `dovrel.feed-seen.${projectId}`;

// Session storage (the life of the window or tab).
export const AFTER_SIGN_IN_KEY = 'dovrel.after-sign-in';
export const ASK_NAME_KEY = 'dovrel.ask-name';
export const NEW_TITLE_KEY = 'dovrel.new-title';
export const SESSION_DISPLAY_KEY = 'dovrel.session-display';
export const PROJECTS_DISPLAY_KEY = 'dovrel.projects.display';
export const PROJECTS_FILTER_KEY = 'dovrel.projects.filter';

export const PANEL_VIEW_KINDS = [
  'home',
  'discuss',
  'tasks',
  'dore',
  'bots',
  'people',
  'inbox',
  'settings',
  'all',
] as const;
export type PanelViewKind = (typeof PANEL_VIEW_KINDS)[number];
