// Where the address goes when the sign-in state changes: signed out, to "/sign-in" (remembering a
// browser-connect address); signed in, back to what was remembered.
import { AFTER_SIGN_IN_KEY, ASK_NAME_KEY } from '../prefs/keys.ts';
import { readSession, writeSession } from '../prefs/storage.ts';
import { firstPiece } from './address.ts';
import { isLinkAddress } from './steps.ts';

export interface SignedOutMove {
  /** Address to open once signed in, or nothing. */
  remember: string | null;
  /** Replace the address with "/sign-in". */
  toSignIn: boolean;
}

export function signedOutMove(pathname: string, search: string): SignedOutMove {
  const first = firstPiece(pathname);
  if (first === 'sign-in') return { remember: null, toSignIn: false };
  if (first === 'connect') {
    const code = new URLSearchParams(search).get('code') ?? '';
    return { remember: '/connect?code=' + encodeURIComponent(code), toSignIn: true };
  }
  return { remember: null, toSignIn: true };
}

export function rememberAfterSignIn(address: string): void {
  writeSession(AFTER_SIGN_IN_KEY, address);
}

/** The remembered address, removed as it is taken. */
export function takeAfterSignIn(): string | null {
  const address = readSession(AFTER_SIGN_IN_KEY);
  if (address) writeSession(AFTER_SIGN_IN_KEY, null);
  return address ? address : null;
}

export function setAskName(on: boolean): void {
  writeSession(ASK_NAME_KEY, on ? '1' : null);
}

/** The frame shows the name prompt while this holds. */
export function askNamePending(): boolean {
  if (readSession(ASK_NAME_KEY) !== '1') return false;
  if (typeof location === 'undefined') return true;
  return !(firstPiece(location.pathname) === 'sign-in' && isLinkAddress(location.search));
}

/** Whether a signed-in person should still see the sign-in screen: it is handling a link. */
export function signInScreenWanted(pathname: string, search: string): boolean {
  return firstPiece(pathname) === 'sign-in' && isLinkAddress(search);
}

/**
 * Whether the sign-in screen keeps the stage: while it handles a link, and afterwards for as long as
 * the address stays on "/sign-in". Its steps drop the link from the address, and a signed-in person
 * must still see what became of the link ("This link no longer works").
 */
export function signInScreenHeld(held: boolean, pathname: string, search: string): boolean {
  return signInScreenWanted(pathname, search) || (held && firstPiece(pathname) === 'sign-in');
}
