// The page's first inline script (index.html) asks for `me` with a stored token before the main
// code loads; the session started by the main code takes that answer instead of asking again.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setSignOutHook } from '../http/request.ts';
import { startSession } from './SessionProvider.tsx';

const page = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../assets/index.html'), 'utf8');
const inline = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);

function runInlineScripts(): void {
  // As the page runs it: a classic script in the window's scope.
  for (const source of inline) new Function(source)();
}

const ME = { user: { id: 'u1', display_name: 'Ada' }, workspaces: [] };

afterEach(() => {
  vi.unstubAllGlobals();
  setSignOutHook(null);
  localStorage.clear();
  delete (globalThis as Record<string, unknown>).__dovrelEarlyGet;
});

describe('the early me request', () => {
  it('is the one request for me, with the stored token and address, and the session takes its answer', async () => {
    expect(inline).toHaveLength(1);
    for (const server of ['', 'http://127.0.0.1:8787']) {
      localStorage.setItem('dovrel.token', 'tok');
      if (server) localStorage.setItem('dovrel.server', server);
      const fetch = vi.fn(async (_url: string, _init?: RequestInit) => new Response(JSON.stringify(ME), { status: 200 }));
      vi.stubGlobal('fetch', fetch);
      runInlineScripts();
      expect(fetch).toHaveBeenCalledTimes(1);
      expect(fetch).toHaveBeenCalledWith(server + '/v1/me', { method: 'GET', headers: { Authorization: 'Bearer tok' } });
      const store = startSession();
      await vi.waitFor(() => expect(store.get().status).toBe('signed-in'));
      expect(store.get().me).toEqual(ME);
      expect(fetch, server || 'the page origin').toHaveBeenCalledTimes(1);
      localStorage.clear();
    }
  });

  it('a refusal of the early request signs out as a refusal of the session’s own would', async () => {
    localStorage.setItem('dovrel.token', 'old');
    const fetch = vi.fn(async () => new Response(JSON.stringify({ error: { code: 'unauthorized', message: 'Sign in first.' } }), { status: 401 }));
    vi.stubGlobal('fetch', fetch);
    runInlineScripts();
    const store = startSession();
    await vi.waitFor(() => expect(store.get().status).toBe('signed-out'));
    expect(localStorage.getItem('dovrel.token')).toBeNull();
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it('asks nothing without a token or on the phone approval page, and an answer for another address is not taken', async () => {
    const fetch = vi.fn(async (_url: string, _init?: RequestInit) => new Response(JSON.stringify(ME), { status: 200 }));
    vi.stubGlobal('fetch', fetch);
    runInlineScripts();
    expect(fetch).not.toHaveBeenCalled();

    localStorage.setItem('dovrel.token', 'tok');
    history.replaceState(null, '', '/phone/approve');
    runInlineScripts();
    history.replaceState(null, '', '/');
    expect(fetch).not.toHaveBeenCalled();

    const elsewhere = vi.fn(async () => new Response('{}', { status: 500 }));
    (globalThis as Record<string, unknown>).__dovrelEarlyGet = { url: 'http://elsewhere/v1/me', response: elsewhere() };
    const store = startSession();
    await vi.waitFor(() => expect(store.get().status).toBe('signed-in'));
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(String(fetch.mock.calls[0][0])).toBe('/v1/me');
  });
});
