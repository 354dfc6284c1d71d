// Signing in for the frame tests: a token from the server put into storage before the page loads.
import type { Page } from '@playwright/test';
import { signUp } from './devserver.ts';
import { serverUrl } from './server';

export const DEMO = { email: 'demo@dovrel.test', password: 'dore-demo-2026', slug: 'northwind-labs' };

async function post<T>(path: string, body: unknown, token?: string): Promise<T> {
  const answer = await fetch(serverUrl() + '/v1' + path, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(token ? { authorization: 'Bearer ' + token } : {}) },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${path} answered ${answer.status}: ${await answer.text()}`);
  return (await answer.json()) as T;
}

export async function demoToken(): Promise<string> {
  return (await post<{ token: string }>('/auth/sign-in', { email: DEMO.email, password: DEMO.password })).token;
}

export interface FreshAccount {
  token: string;
  email: string;
  slug: string;
  workspaceId: string;
}

/** A new person with a workspace of their own, so a test may change their settings freely. */
export async function freshAccount(): Promise<FreshAccount> {
  const email = `frame-${Date.now()}-${Math.random().toString(36).slice(2, 8)}@dovrel.test`;
  const { token, slug, workspaceId } = await signUp({ email, password: 'a long enough password 7', display_name: 'Frame Tester', workspace_name: 'Frame Test Team' });
  return { token, email, slug, workspaceId };
}

/** Stores the token (and any other keys) before every load of the page. */
export async function signedIn(page: Page, token: string, extra: Record<string, string> = {}): Promise<void> {
  await page.addInitScript(
    ([t, more]) => {
      localStorage.setItem('dovrel.token', t);
      for (const [k, v] of Object.entries(more)) localStorage.setItem(k, v);
    },
    [token, extra] as const,
  );
}

/**
 * Puts a stand-in for the desktop program's bridge on the page before it loads, answering from
 * `answers` and recording every call in `window.__hostCalls`.
 */
export async function standInHost(page: Page, answers: Record<string, unknown>): Promise<void> {
  await page.addInitScript((table) => {
    const calls: { command: string; args: unknown }[] = [];
    (window as unknown as { __hostCalls: typeof calls }).__hostCalls = calls;
    const host = {
      invoke(command: string, args?: unknown) {
        calls.push({ command, args: args ?? null });
        return Promise.resolve(command in table ? table[command] : null);
      },
      listen() {
        return Promise.resolve(() => {});
      },
    };
    Object.defineProperty(window, '__DOVREL_HOST__', { value: host });
  }, answers);
}

export async function hostCalls(page: Page): Promise<{ command: string; args: unknown }[]> {
  return page.evaluate(() => (window as unknown as { __hostCalls: { command: string; args: unknown }[] }).__hostCalls);
}

/** A project made through the API in the given workspace. */
export async function makeProject(token: string, workspaceId: string, name: string, key: string): Promise<void> {
  await post(`/workspaces/${workspaceId}/projects`, { name, key, color: '#4f8fe0', goal: null, repository: null, open_to_workspace: true }, token);
}

/** Another workspace of the person's own; its slug and id. */
export async function makeWorkspace(token: string, name: string): Promise<{ slug: string; id: string }> {
  return post<{ slug: string; id: string }>('/workspaces', { name }, token);
}
