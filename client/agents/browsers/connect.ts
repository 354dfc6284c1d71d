// The connect page's steps and words, without React.
export type ConnectStep =
  | { kind: 'reading' }
  | { kind: 'gone' }
  | { kind: 'asking'; id: string; code: string; name: string; error: string | null; busy: boolean }
  | { kind: 'connected'; name: string }
  | { kind: 'cancelled' };

export const READING = 'Reading the request';
export const GONE = "This request ran out or was already used. Press Connect in the extension's panel again.";
export const NOT_CONNECTED = 'The browser was not connected.';
export const CANCELLED = 'Nothing was connected. You can close this tab.';
export const ABLE_TO = ['Show the bugs filed on the page you are on', 'Send what you point at, record or save', 'Let agents in your sessions use tabs you allow'];

/** The request answer read, or null when it is not one. */
export function readRequest(answer: unknown): { id: string; code: string; name: string } | null {
  const a = (answer && typeof answer === 'object' ? answer : {}) as Record<string, unknown>;
  if (typeof a.id !== 'string' || typeof a.code !== 'string') return null;
  return { id: a.id, code: a.code, name: typeof a.name === 'string' && a.name ? a.name : 'A browser' };
}

export function whoLine(displayName: string, firstWorkspace: string | null): string {
  return firstWorkspace ? `${displayName}, in the ${firstWorkspace} workspace` : displayName;
}
