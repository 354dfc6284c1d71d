// Moving the address from the sign-in screens. Same rule as the app's navigation: replacing with the
// address already shown does nothing, and every change is announced with "popstate".

export function currentAddress(): string {
  return location.pathname + location.search;
}

export function replaceAddress(address: string): void {
  if (currentAddress() === address) return;
  history.replaceState(null, '', address);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

/** Takes the fragment off the address, keeping path and query, without a history entry. */
export function dropFragment(): void {
  history.replaceState(history.state, '', currentAddress());
}

export function firstPiece(pathname: string): string {
  const piece = pathname.split('/').find((p) => p !== '') ?? '';
  try {
    return decodeURIComponent(piece);
  } catch {
    return piece;
  }
}

export const SIGN_IN_PATH = '/sign-in';
