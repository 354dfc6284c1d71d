import { describe, expect, it, vi } from 'vitest';
import { ServerError } from '../http/server-error.ts';
import type { LinkResult, Me } from '../api/types.ts';
import { SessionStore, type SessionDeps } from './session-store.ts';

const me = { user: { id: 'u1', display_name: 'Ann' }, workspaces: [] } as unknown as Me;

function setup(initialToken: string | null, overrides: Partial<SessionDeps> = {}) {
  let stored = initialToken;
  const deps: SessionDeps = {
    me: vi.fn(async () => me),
    signIn: vi.fn(async () => ({ token: 'tok-in' })),
    signUp: vi.fn(async () => ({ token: 'tok-up' })),
    joinFromInvite: vi.fn(async () => ({ token: 'tok-join' })),
    oauthRedeem: vi.fn(async () => ({ token: 'tok-oauth' })),
    openLink: vi.fn(async () => ({ token: 'tok-link', kind: 'sign_in', user: { email: 'a@b.co' }, places: [] }) as LinkResult),
    signInWithCode: vi.fn(async () => ({ token: 'tok-code', kind: 'verify', user: { email: 'a@b.co' }, places: [] }) as LinkResult),
    signOut: vi.fn(async () => undefined),
    token: () => stored,
    setToken: (t) => {
      stored = t;
    },
    setAskName: vi.fn(),
    ...overrides,
  };
  const store = new SessionStore(deps);
  return { store, deps, token: () => stored };
}

describe('SessionStore', () => {
  it.each([
    ['tok', 'loading'],
    [null, 'signed-out'],
  ] as const)('starts %s as %s', (token, status) => {
    expect(setup(token).store.get().status).toBe(status);
  });

  it('signs in when me answers', async () => {
    const { store } = setup('tok');
    expect(await store.refresh()).toBe(me);
    expect(store.get()).toEqual({ status: 'signed-in', me });
  });

  it('goes from loading to signed-out on an unreachable server, keeping the token', async () => {
    const { store, token } = setup('tok', {
      me: async () => {
        throw new ServerError('Could not reach the server.', 'unreachable', 0);
      },
    });
    expect(await store.refresh()).toBeNull();
    expect(store.get().status).toBe('signed-out');
    expect(token()).toBe('tok');
  });

  it('stays signed in through a passing failure', async () => {
    let fail = false;
    const { store } = setup('tok', {
      me: async () => {
        if (fail) throw new ServerError('Busy', 'busy', 503);
        return me;
      },
    });
    await store.refresh();
    fail = true;
    expect(await store.refresh()).toBeNull();
    expect(store.get()).toEqual({ status: 'signed-in', me });
  });

  it('clears without a token, and the clear hook forgets everything', async () => {
    const { store, token } = setup('tok');
    await store.refresh();
    const seen: string[] = [];
    store.subscribe(() => seen.push(store.get().status));
    store.clear();
    expect(token()).toBeNull();
    expect(store.get()).toEqual({ status: 'signed-out', me: null });
    expect(await store.refresh()).toBeNull();
    expect(seen).toEqual(['signed-out']);
  });

  it.each([
    ['signIn', (s: SessionStore) => s.signIn('a@b.co', 'pw'), 'tok-in'],
    ['signUp', (s: SessionStore) => s.signUp({ email: 'a@b.co', password: 'pw', display_name: 'A' }), 'tok-up'],
    ['joinFromInvite', (s: SessionStore) => s.joinFromInvite('i', 'a@b.co', 'A'), 'tok-join'],
    ['redeemOAuth', (s: SessionStore) => s.redeemOAuth('c'), 'tok-oauth'],
    ['openLink', (s: SessionStore) => s.openLink('l'), 'tok-link'],
  ] as const)('%s stores the token and loads me', async (_name, run, stored) => {
    const { store, token } = setup(null);
    await run(store);
    expect(token()).toBe(stored);
    expect(store.get()).toEqual({ status: 'signed-in', me });
  });

  it('keeps the token of a link bound for the confirmed card, loading me only later', async () => {
    const { store, token, deps } = setup(null);
    const result = await store.signInWithCode('a@b.co', '123456');
    expect(result.kind).toBe('verify');
    expect(token()).toBe('tok-code');
    expect(deps.me).not.toHaveBeenCalled();
    expect(store.get().status).toBe('signed-out');
    await store.refresh();
    expect(store.get().status).toBe('signed-in');
  });

  it('marks a new account for the name prompt before it is signed in', async () => {
    const order: string[] = [];
    const { store, deps } = setup(null, {
      openLink: async () => ({ token: 't', kind: 'sign_up', user: { email: 'a@b.co' }, places: [] }) as LinkResult,
      me: async () => {
        order.push('me');
        return me;
      },
      setAskName: (on) => {
        order.push(`ask-name ${on}`);
      },
    });
    await store.openLink('l');
    expect(order).toEqual(['ask-name true', 'me']);
    expect(deps.signOut).not.toHaveBeenCalled();
  });

  it('leaves the state alone when a sign-in call fails', async () => {
    const { store, token } = setup(null, {
      signIn: async () => {
        throw new ServerError('That email and password do not match.', 'wrong_password', 400);
      },
    });
    await expect(store.signIn('a@b.co', 'x')).rejects.toThrow('That email and password do not match.');
    expect(token()).toBeNull();
    expect(store.get().status).toBe('signed-out');
  });

  it('signs out even when the server cannot be told', async () => {
    const { store, token } = setup('tok', {
      signOut: async () => {
        throw new ServerError('Could not reach the server.', 'unreachable', 0);
      },
    });
    await store.refresh();
    await store.signOut();
    expect(token()).toBeNull();
    expect(store.get()).toEqual({ status: 'signed-out', me: null });
  });
});
