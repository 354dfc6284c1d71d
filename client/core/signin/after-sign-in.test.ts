import { afterEach, describe, expect, it } from 'vitest';
import { askNamePending, rememberAfterSignIn, setAskName, signedOutMove, signInScreenHeld, takeAfterSignIn } from './after-sign-in.ts';

describe('signed out', () => {
  it.each([
    ['/sign-in', '?link=abc', { remember: null, toSignIn: false }],
    ['/sign-in/', '', { remember: null, toSignIn: false }],
    ['/w/acme/p/STO/tasks', '', { remember: null, toSignIn: true }],
    ['/', '', { remember: null, toSignIn: true }],
    ['/connect', '?code=AB%20C%2FD', { remember: '/connect?code=AB%20C%2FD', toSignIn: true }],
    ['/connect', '', { remember: '/connect?code=', toSignIn: true }],
  ])('%s%s', (pathname, search, move) => {
    expect(signedOutMove(pathname, search)).toEqual(move);
  });
});

describe('the sign-in screen held for a link', () => {
  it.each([
    [false, '/sign-in', '?link=abc', true],
    [false, '/sign-in', '?reset=abc', true],
    [false, '/sign-in', '', false],
    [false, '/sign-in', '?invite=abc', false],
    // A link step dropped the query: the screen stays until the address leaves "/sign-in".
    [true, '/sign-in', '', true],
    [true, '/', '', false],
    [true, '/w/acme', '', false],
  ])('held %s at %s%s: %s', (held, pathname, search, result) => {
    expect(signInScreenHeld(held, pathname, search)).toBe(result);
  });
});

describe('session-scoped marks', () => {
  afterEach(() => {
    sessionStorage.clear();
    history.replaceState(null, '', '/');
  });

  it('gives the remembered address once', () => {
    rememberAfterSignIn('/connect?code=x');
    expect(takeAfterSignIn()).toBe('/connect?code=x');
    expect(takeAfterSignIn()).toBeNull();
  });

  it.each([
    ['/', true],
    ['/sign-in', true],
    ['/sign-in?link=abc', false],
    ['/sign-in?reset=abc', false],
    ['/w/acme', true],
  ])('the name prompt at %s: %s', (address, shown) => {
    setAskName(true);
    history.replaceState(null, '', address);
    expect(askNamePending()).toBe(shown);
    setAskName(false);
    expect(askNamePending()).toBe(false);
  });
});
