import { afterEach, describe, expect, it } from 'vitest';
import { askNamePending, rememberAfterSignIn, setAskName, signedOutMove, takeAfterSignIn } from './after-sign-in.ts';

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
