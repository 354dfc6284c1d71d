// Page-wide signals: window events named "dovrel:" + a name, by which one view tells the
// others of a local change. The detail, when there is one, is a string.

export const SIGNAL_NAMES = [
  'new',
  'invite',
  'people-changed',
  'discuss-search',
  'discuss-read',
  'task-display',
  'task-views-changed',
  'passkeys-changed',
  'projects-changed',
  'inbox-changed',
] as const;
export type SignalName = (typeof SIGNAL_NAMES)[number];

export const SIGNAL_PREFIX = 'dovrel:';

export const signalEventName = (name: SignalName): string => SIGNAL_PREFIX + name;

function target(): EventTarget | null {
  return typeof window === 'undefined' ? null : window;
}

export function signal(name: SignalName, detail?: string): void {
  target()?.dispatchEvent(new CustomEvent(signalEventName(name), { detail }));
}

/** Listens for one signal; returns the function that stops listening. */
export function onSignal(name: SignalName, listener: (detail: string | undefined) => void): () => void {
  const t = target();
  if (!t) return () => {};
  const handler = (event: Event): void => {
    const detail = (event as CustomEvent<unknown>).detail;
    listener(typeof detail === 'string' ? detail : undefined);
  };
  const type = signalEventName(name);
  t.addEventListener(type, handler);
  return () => t.removeEventListener(type, handler);
}
