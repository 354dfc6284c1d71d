// The collaboration screens, registered with the frame. Each loads its code when first shown.
import type { ComponentType } from 'react';
import { lazyFullScreen, lazyPlace } from '../core/frame/lazy-place.tsx';
import { lazyScreen } from '../core/frame/lazy-screen.tsx';
import { registerFullScreen, registerPlace, registerSwitcher, type PlaceProps, type SwitcherProps } from '../core/frame/place-registry.ts';

registerFullScreen('workspace-setup', lazyFullScreen(() => import('./first-run/views/WorkspaceSetup.tsx').then((m) => m.WorkspaceSetup)));
registerFullScreen('first-run', lazyFullScreen(() => import('./first-run/views/FirstRun.tsx').then((m) => m.FirstRun)));

// Project list, switcher, and the new workspace and new project dialogs.
registerPlace('screen:projects', lazyPlace(() => import('./workspaces/ProjectsPage.tsx').then((m) => m.ProjectsPage)));
registerSwitcher(lazyScreen<SwitcherProps>(() => import('./workspaces/ProjectSwitcher.tsx').then((m) => m.ProjectSwitcher), { loading: null, failure: () => null }));

// The project's Home and its General settings.
registerPlace('tab:home', lazyPlace(() => import('./home/HomePage.tsx').then((m) => m.HomeTab)));
registerPlace('settings:general', lazyPlace(() => import('./home/GeneralPage.tsx').then((m) => m.GeneralPage)));

// A draft project's page: the project composer.
registerPlace('screen:draft', lazyPlace(() => import('./composer/ComposerPage.tsx').then((m) => m.ComposerPage)));

// People
registerPlace('tab:people', lazyPlace(() => import('./people/PeopleTab.tsx').then((m) => m.PeopleTab)));
registerPlace('screen:conversation', lazyPlace(() => import('./direct/views/ConversationScreen.tsx').then((m) => m.ConversationScreen)));
registerPlace('settings:members', lazyPlace(() => import('./people/MembersPage.tsx').then((m) => m.MembersPage)));

// Tasks: the board, list and canvas, and the task and report pages they open.
registerPlace('tab:tasks', lazyPlace(() => import('./tasks/views/TasksTab.tsx').then((m) => m.TasksTab)));

// Tasks: the dependency canvas of the Tasks tab and the bug page of a bug's task. They take their
// own props (the shown tasks; the bug's project and number), given by the screens that draw them.
registerPlace('screen:task-canvas', lazyPlace(() => import('./tasks/canvas/TaskCanvas.tsx').then((m) => m.TaskCanvasScreen as unknown as ComponentType<PlaceProps>)));
registerPlace('screen:bug', lazyPlace(() => import('./bugs/views/BugPage.tsx').then((m) => m.BugPage as unknown as ComponentType<PlaceProps>)));

// A task's page, drawn by the Tasks tab for a task's address.
registerPlace('screen:task', lazyPlace(() => import('./tasks/page/TaskScreen.tsx').then((m) => m.TaskScreen)));

// Workspace administration: Billing, Permissions and a project's Connections.
registerPlace('settings:billing', lazyPlace(() => import('./admin/views/BillingPage.tsx').then((m) => m.BillingPage)));
registerPlace('settings:permissions', lazyPlace(() => import('./admin/views/PermissionsPage.tsx').then((m) => m.PermissionsPage)));
registerPlace('settings:connections', lazyPlace(() => import('./admin/views/ConnectionsPage.tsx').then((m) => m.ConnectionsPage)));

// Discuss: the threads of a project, the open thread and the reader's mentions.
registerPlace('tab:discuss', lazyPlace(() => import('./discuss/views/DiscussTab.tsx').then((m) => m.DiscussTab)));

// The inbox, for the workspace or narrowed to one project.
registerPlace('screen:inbox', lazyPlace(() => import('./inbox/views/InboxPage.tsx').then((m) => m.InboxScreen)));

// The Canvas: references on a board of task frames or in a list, with their panel and activity.
registerPlace('tab:canvas', lazyPlace(() => import('./canvas/views/CanvasTab.tsx').then((m) => m.CanvasTab)));

// Context and History: what every agent is told, and the project's record.
registerPlace('tab:context', lazyPlace(() => import('./record/views/ContextTab.tsx').then((m) => m.ContextTab)));
registerPlace('tab:history', lazyPlace(() => import('./record/views/HistoryTab.tsx').then((m) => m.HistoryTab)));
