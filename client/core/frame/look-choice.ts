// The look: the stored choice and the look shown, which for "system" follows the colour scheme live.
import { prefs, type Look } from '../prefs/preferences.ts';

export type ShownLook = 'dusk' | 'frost';
export type { Look } from '../prefs/preferences.ts';

export function shownLook(choice: Look, systemDark: boolean): ShownLook {
  if (choice === 'system') return systemDark ? 'dusk' : 'frost';
  return choice;
}

const DARK_QUERY = '(prefers-color-scheme: dark)';

function darkQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(DARK_QUERY) : null;
}

type Listener = () => void;
const listeners = new Set<Listener>();
let choice: Look = prefs.look();
let watching = false;

function current(): { choice: Look; shown: ShownLook } {
  return { choice, shown: shownLook(choice, darkQuery()?.matches ?? false) };
}

function publish(): void {
  applyLook();
  for (const listener of listeners) listener();
}

function watchSystem(): void {
  if (watching) return;
  const query = darkQuery();
  if (!query) return;
  watching = true;
  query.addEventListener('change', () => {
    if (choice === 'system') publish();
  });
}

/** Puts the look shown on the page root, and starts following the system's scheme. */
export function applyLook(): ShownLook {
  watchSystem();
  const { shown } = current();
  if (typeof document !== 'undefined') document.documentElement.dataset.look = shown;
  return shown;
}

export function lookState(): { choice: Look; shown: ShownLook } {
  return current();
}

export function setLookChoice(next: Look): void {
  choice = next;
  prefs.setLook(next);
  publish();
}

export function subscribeLook(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
