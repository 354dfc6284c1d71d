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

/**
 * The new-task form of the current project. On its task list the list opens the form itself: it
 * handles the "C" key there, and hears the palette's command as the "new" signal.
 */
export function newTask(at: CommandPlace, options: { title?: string; fromKey?: boolean } = {}): void {
  if (!at.projectKey) return;
  const list = routes.project(at.slug, at.projectKey, 'tasks');
  const onList = location.pathname === list;
  if (onList && options.fromKey) return;
  if (options.title !== undefined) setNewTitle(options.title);
  if (onList) signal('new');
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
