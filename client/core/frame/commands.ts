// Where the frame's commands lead, shared by the palette and the shortcuts.
import { setNewTitle } from '../prefs/local-choices.ts';
import { signal } from '../prefs/signals.ts';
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

/** The new-task form of the current project; the task list itself handles "C" while it shows. */
export function newTask(at: CommandPlace, title?: string): void {
  if (!at.projectKey) return;
  if (title !== undefined) setNewTitle(title);
  const list = routes.project(at.slug, at.projectKey, 'tasks');
  if (location.pathname === list) signal('new');
  else navigate(list + '?new=1');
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
