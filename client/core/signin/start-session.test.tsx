import { afterEach, describe, expect, it, vi } from 'vitest';
import { setSignOutHook } from '../http/request.ts';
import { startSession } from './SessionProvider.tsx';

function answer(status: number, body: unknown) {
  return vi.fn(async (_url: string | URL, _init?: RequestInit) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } }));
}

afterEach(() => {
  vi.unstubAllGlobals();
  setSignOutHook(null);
  localStorage.clear();
});

describe('startSession', () => {
  it('asks for me at once when a token is stored, before anything is drawn', async () => {
    localStorage.setItem('dovrel.token', 'tok');
    const me = { user: { id: 'u1', display_name: 'Ada' }, workspaces: [] };
    const fetch = answer(200, me);
    vi.stubGlobal('fetch', fetch);
    const store = startSession();
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(String(fetch.mock.calls[0][0])).toMatch(/\/v1\/me$/);
    expect(store.get().status).toBe('loading');
    await vi.waitFor(() => expect(store.get().status).toBe('signed-in'));
    expect(store.get().me).toEqual(me);
  });

  it('a refused token is removed even though nothing is drawn yet', async () => {
    localStorage.setItem('dovrel.token', 'old');
    vi.stubGlobal('fetch', answer(401, { error: { code: 'unauthorized', message: 'Sign in first.' } }));
    const store = startSession();
    await vi.waitFor(() => expect(store.get().status).toBe('signed-out'));
    expect(localStorage.getItem('dovrel.token')).toBeNull();
  });

  it('without a token asks nothing and starts signed out', () => {
    const fetch = answer(200, {});
    vi.stubGlobal('fetch', fetch);
    expect(startSession().get().status).toBe('signed-out');
    expect(fetch).not.toHaveBeenCalled();
  });
});

describe('SessionProvider while signed out', () => {
  it('moves an app address opened later (back, forward, a link) to the sign-in address', async () => {
    const { render } = await import('@testing-library/react');
    const { SessionProvider } = await import('./SessionProvider.tsx');
    history.replaceState(null, '', '/sign-in');
    const view = render(<SessionProvider started={startSession()} />);
    history.pushState(null, '', '/w/acme/settings/passkeys');
    dispatchEvent(new PopStateEvent('popstate'));
    expect(location.pathname).toBe('/sign-in');
    view.unmount();
  });
});
