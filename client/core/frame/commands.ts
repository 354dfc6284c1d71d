// Where the frame's commands lead, shared by the palette and the shortcuts.
import { openNewTask } from './new-task-event.ts';
import { navigate } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';

export interface CommandPlace {
  slug: string;
  projectKey: string | null;
}

export function goTo(place: 'inbox' | 'discuss' | 'tasks' | 'history', at: CommandPlace): void {
  if (place === 'inbox') navigate(routes.inbox(at.slug));
  else if (at.projectKey) navigate(routes.project(at.slug, at.projectKey, place));
}

/**
 * The new-task dialog for the current project, wherever the reader is. On the task list the list
 * handles the "C" key itself.
 */
export function newTask(at: CommandPlace, options: { title?: string; fromKey?: boolean } = {}): void {
  if (!at.projectKey) return;
  const onList = location.pathname === routes.project(at.slug, at.projectKey, 'tasks');
  if (onList && options.fromKey) return;
  openNewTask({ projectKey: at.projectKey, ...(options.title !== undefined ? { title: options.title } : {}) });
}

export function newSession(at: CommandPlace): void {
  if (at.projectKey) navigate(routes.view(at.slug, at.projectKey, 'sessions', 'new'));
}

export function newProject(at: CommandPlace): void {
  navigate(routes.projects(at.slug) + '?new=1');
}

export function openSettings(at: CommandPlace): void {
  navigate(routes.settings(at.slug, 'machines'));
}

export function searchDiscuss(at: CommandPlace, text: string): void {
  if (at.projectKey) navigate(routes.project(at.slug, at.projectKey, 'discuss') + '?q=' + encodeURIComponent(text));
}
