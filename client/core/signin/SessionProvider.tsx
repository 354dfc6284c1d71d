// Holds the sign-in state for the whole app and moves the address when it changes.
import { useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { api } from '../api/catalogue.ts';
import { setSignOutHook } from '../http/request.ts';
import { prefs } from '../prefs/preferences.ts';
import { SIGN_IN_PATH, firstPiece, replaceAddress } from './address.ts';
import { rememberAfterSignIn, setAskName, signedOutMove, signInScreenWanted, takeAfterSignIn } from './after-sign-in.ts';
import { SessionContext, type Session } from './session-context.ts';
import { SessionStore } from './session-store.ts';

function createStore(): SessionStore {
  return new SessionStore({
    me: () => api.me(),
    signIn: (email, password) => api.signIn(email, password),
    signUp: (input) => api.signUp(input),
    joinFromInvite: (token, email, name) => api.joinFromInvite(token, email, name),
    oauthRedeem: (code) => api.oauthRedeem(code),
    openLink: (token, password) => api.openLink(token, password),
    signInWithCode: (email, code) => api.signInWithCode(email, code),
    signOut: () => api.signOut(),
    token: () => prefs.token(),
    setToken: (token) => prefs.setToken(token),
    setAskName,
  });
}

/**
 * Creates the sign-in state and loads `me` at once, before anything is drawn, with the sign-out hook
 * already in place for its answer. The provider adopts it.
 */
export function startSession(): SessionStore {
  const store = createStore();
  setSignOutHook(store.clear);
  void store.refresh();
  return store;
}

export function SessionProvider({ started, children }: { started?: SessionStore; children?: ReactNode }) {
  const [store] = useState(() => started ?? createStore());
  const snapshot = useSyncExternalStore(
    (listener) => store.subscribe(listener),
    () => store.get(),
  );

  useEffect(() => {
    setSignOutHook(store.clear);
    if (!started) void store.refresh();
    return () => setSignOutHook(null);
  }, [store, started]);

  useEffect(() => {
    if (snapshot.status === 'signed-out') {
      const moveOut = () => {
        const move = signedOutMove(location.pathname, location.search);
        if (move.remember) rememberAfterSignIn(move.remember);
        if (move.toSignIn) replaceAddress(SIGN_IN_PATH);
      };
      moveOut();
      // An address opened while signed out (back, forward, a link) goes the same way.
      addEventListener('popstate', moveOut);
      return () => removeEventListener('popstate', moveOut);
    } else if (snapshot.status === 'signed-in') {
      const back = takeAfterSignIn();
      if (back) replaceAddress(back);
      else if (firstPiece(location.pathname) === 'sign-in' && !signInScreenWanted(location.pathname, location.search)) {
        replaceAddress('/');
      }
    }
  }, [snapshot.status]);

  const session = useMemo<Session>(
    () => ({
      status: snapshot.status,
      me: snapshot.me,
      refresh: store.refresh,
      signIn: store.signIn,
      signUp: store.signUp,
      joinFromInvite: store.joinFromInvite,
      redeemOAuth: store.redeemOAuth,
      openLink: store.openLink,
      signInWithCode: store.signInWithCode,
      signOut: store.signOut,
    }),
    [snapshot, store],
  );

  return <SessionContext.Provider value={session}>{children}</SessionContext.Provider>;
}
