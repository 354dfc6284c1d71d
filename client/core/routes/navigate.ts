// Moving between addresses without reloading the page, over the History API.

export interface NavigateOptions {
  replace?: boolean;
}

/** The current path plus query. */
export function currentAddress(): string {
  return location.pathname + location.search;
}

/**
 * Goes to `address`: nothing when it is the current path plus query; otherwise a new history entry
 * (or the current one replaced), then "popstate" so that every listener re-reads the location.
 */
export function navigate(address: string, options: NavigateOptions = {}): void {
  if (address === currentAddress()) return;
  if (options.replace) history.replaceState(history.state, '', address);
  else history.pushState(null, '', address);
  window.dispatchEvent(new PopStateEvent('popstate', { state: history.state }));
}

/** Calls `listener` whenever the location changes; gives the function that stops listening. */
export function onLocationChange(listener: () => void): () => void {
  window.addEventListener('popstate', listener);
  return () => window.removeEventListener('popstate', listener);
}

export interface LinkClick {
  button: number;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  defaultPrevented: boolean;
  preventDefault(): void;
}

/**
 * An in-app link's click: a plain main-button click that no handler cancelled moves inside the app;
 * anything else (middle button, a modifier held) is left to the browser, which may open a new tab.
 */
export function followInAppLink(event: LinkClick, address: string): boolean {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey) return false;
  event.preventDefault();
  navigate(address);
  return true;
}

function params(search: string): URLSearchParams {
  return new URLSearchParams(search.startsWith('?') ? search.slice(1) : search);
}

/** A query parameter of the current address (or of `search`), or null. */
export function queryParam(name: string, search: string = location.search): string | null {
  return params(search).get(name);
}

/** Removes a query parameter from the address without adding a history entry. */
export function dropQueryParam(name: string): void {
  const query = params(location.search);
  if (!query.has(name)) return;
  query.delete(name);
  const rest = query.toString();
  navigate(location.pathname + (rest ? `?${rest}` : '') + location.hash, { replace: true });
}

/** "new=1": the view opens its create form at once; the parameter leaves the address. */
export function takeNewParam(): boolean {
  if (queryParam('new') !== '1') return false;
  dropQueryParam('new');
  return true;
}

/** The "task" parameter of a new session: a positive whole number, else null. */
export function taskParam(search: string = location.search): number | null {
  const value = queryParam('task', search);
  if (value === null || !/^\d+$/.test(value)) return null;
  const n = Number(value);
  return n > 0 && Number.isSafeInteger(n) ? n : null;
}
