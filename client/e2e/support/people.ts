// People for the tests where two of them talk: each signs up with a workspace of its own (or joins one
// later), so tests running side by side never meet.
import type { Page } from '@playwright/test';
import { api, signUp } from './devserver.ts';

/** A new person with a workspace of their own (named `workspace`, else "<name> alone"), and their user id. */
export async function newPerson(name: string, workspace?: string) {
  const email = `p-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 7)}@dovrel.test`;
  const account = await signUp({ email, password: 'a long enough password 7', display_name: name, workspace_name: workspace ?? `${name} alone` });
  const me = await api<{ user: { id: string } }>('GET', '/v1/me', { token: account.token });
  return { ...account, email, id: me.user.id };
}

/** Opens an address with the token stored before the app's first script. */
export async function openWithToken(page: Page, token: string, address: string): Promise<void> {
  await page.addInitScript((t) => localStorage.setItem('dovrel.token', t), token);
  await page.goto(address);
}
