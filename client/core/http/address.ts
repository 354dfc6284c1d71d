// Which server the client talks to. The address is chosen once at sign-in; "" means the page's
// own origin, so calls go to the relative path "/v1/...".
import { normaliseServerAddress, prefs } from '../prefs/preferences.ts';

export const FALLBACK_SERVER_ADDRESS = 'http://127.0.0.1:8787';

/** The build's public server address without trailing slashes, or the local default when it gives none. */
export function hostedDefaultAddress(): string {
  return hostedAddressFrom(typeof __DOVREL_PUBLIC_SERVER__ === 'string' ? __DOVREL_PUBLIC_SERVER__ : '');
}

export function hostedAddressFrom(built: string): string {
  const address = normaliseServerAddress(built);
  return address === '' ? FALLBACK_SERVER_ADDRESS : address;
}

/** The address to try at start: the stored one, else the hosted default inside the desktop shell, else "". */
export function initialServerAddress(insideShell: boolean): string {
  const stored = prefs.server();
  if (stored !== '') return stored;
  return insideShell ? hostedDefaultAddress() : '';
}

let current: string | null = null;

/** The current server address; until one is set, the stored one. */
export function serverAddress(): string {
  return current ?? prefs.server();
}

export function setServerAddress(address: string): void {
  current = normaliseServerAddress(address);
}

function pageOrigin(): string {
  return typeof location === 'undefined' ? '' : location.origin;
}

/** The WebSocket address for a stream path: the server (or page origin) with http turned to ws, then "/v1". */
export function webSocketAddress(path: string): string {
  const base = serverAddress() || pageOrigin();
  return base.replace(/^http/, 'ws') + '/v1' + path;
}
