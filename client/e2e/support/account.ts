// Accounts for the account settings tests: each test makes its own person, so tests running side by
// side do not see each other's changes.
import { test, type Page } from '@playwright/test';
import { api, signUp, waitForMail } from './devserver.ts';

export interface Account {
  base: string;
  email: string;
  password: string;
  name: string;
  token: string;
  slug: string;
}

const unique = () => `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}`;

/** An API call as the account's person. */
export const callAs = <T>(account: Account, method: string, p: string, body?: unknown): Promise<T> =>
  api<T>(method, p, { base: account.base, token: account.token, body });

/** A project of the account's workspace, open to the workspace, with its id and key. */
export async function makeProject(account: Account, key = 'SHOP', name = 'Storefront'): Promise<{ id: string; key: string }> {
  const me = await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me');
  return callAs(account, 'POST', `/v1/workspaces/${me.workspaces[0].id}/projects`, { name, key, color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true });
}

/** A new person with a workspace of their own, signed up through the API. */
export async function makeAccount(base: string, name = 'Tess Marlow'): Promise<Account> {
  const id = unique();
  const email = `acct-${id}@dovrel.test`;
  const password = `pass-${id}`;
  const { token, slug } = await signUp({ email, password, display_name: name, workspace_name: `Acct ${id}` }, base);
  return { base, email, password, name, token, slug };
}

/** Another sign-in of the same person, as from another device. */
export async function signInAgain(account: Account): Promise<string> {
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-in', {
    base: account.base,
    body: { email: account.email, password: account.password },
  });
  return token;
}

export async function me(account: Account, token = account.token): Promise<Record<string, unknown> & { user: { display_name: string } }> {
  return api('GET', '/v1/me', { base: account.base, token });
}

export async function status(base: string, p: string, token: string): Promise<number> {
  const res = await fetch(base + p, { headers: { Authorization: `Bearer ${token}` } });
  return res.status;
}

/**
 * Opens a settings page of the account's workspace, signed in with its token. Passkeys want a host
 * name (browsers refuse an IP address as their site), so `byName` opens it at "localhost".
 */
export async function openSettings(page: Page, account: Account, settingsPage: string, byName = false): Promise<void> {
  const base = byName ? account.base.replace('//127.0.0.1:', '//localhost:') : account.base;
  await page.goto(`${base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${base}/w/${encodeURIComponent(account.slug)}/settings/${settingsPage}`);
}

/** The code of the newest mail to the account that carries one. */
export async function newestCode(account: Account): Promise<string> {
  return waitForMail(account.email, 'code', (mails) => mails.filter((m) => m.code).at(-1)?.code, account.base);
}

/** Opens an address of the app as the account, its token stored as sign-in leaves it. */
export async function openAs(page: Page, account: Account, address: string): Promise<void> {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(account.base + address);
}

/** Screenshots of the page in both looks, kept with the test's output. */
export async function inBothLooks(page: Page, name: string): Promise<void> {
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => document.documentElement.setAttribute('data-look', l), look);
    await page.screenshot({ path: test.info().outputPath(`${name}-${look}.png`) });
  }
}
