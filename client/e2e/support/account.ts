// Accounts and servers for the account settings tests: each test makes its own person, so tests
// running side by side do not see each other's changes.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import type { Page } from '@playwright/test';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export interface Account {
  base: string;
  email: string;
  password: string;
  name: string;
  token: string;
  slug: string;
}

export interface ExtraServer {
  url: string;
  stop(): Promise<void>;
}

/** Starts another development server on a free port, with extra options such as --no-email. */
export async function startServer(args: string[]): Promise<ExtraServer> {
  const child: ChildProcess = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo', ...args], {
    cwd: root,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout! });
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the development server did not start within 30 s')), 30_000);
    child.once('exit', (code) => reject(new Error(`the development server exited with ${code}`)));
    lines.on('line', (line) => {
      const match = /listening on (http:\/\/\S+)/.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
  });
  return {
    url,
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await once(child, 'exit');
    },
  };
}

async function call<T>(base: string, method: string, p: string, body?: unknown, token?: string): Promise<T> {
  const headers: Record<string, string> = {};
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (token) headers.Authorization = `Bearer ${token}`;
  const res = await fetch(base + p, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  if (!res.ok) throw new Error(`${method} ${p} answered ${res.status}: ${text}`);
  return (text ? JSON.parse(text) : undefined) as T;
}

const unique = () => `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}`;

/** A new person with a workspace of their own, signed up through the API. */
export async function makeAccount(base: string, name = 'Tess Marlow'): Promise<Account> {
  const id = unique();
  const email = `acct-${id}@dovrel.test`;
  const password = `pass-${id}`;
  const { token } = await call<{ token: string }>(base, 'POST', '/v1/auth/sign-up', {
    email,
    password,
    display_name: name,
    workspace_name: `Acct ${id}`,
    invite_token: null,
  });
  const me = await call<{ workspaces: { slug: string }[] }>(base, 'GET', '/v1/me', undefined, token);
  return { base, email, password, name, token, slug: me.workspaces[0].slug };
}

/** Another sign-in of the same person, as from another device. */
export async function signInAgain(account: Account): Promise<string> {
  const { token } = await call<{ token: string }>(account.base, 'POST', '/v1/auth/sign-in', {
    email: account.email,
    password: account.password,
  });
  return token;
}

export async function me(account: Account, token = account.token): Promise<Record<string, unknown> & { user: { display_name: string } }> {
  return call(account.base, 'GET', '/v1/me', undefined, token);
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
  for (let i = 0; i < 50; i++) {
    const outbox = (await (await fetch(`${account.base}/dev/outbox`)).json()) as { to: string; code?: string }[];
    const mail = outbox.filter((m) => m.to === account.email && m.code).at(-1);
    if (mail?.code) return mail.code;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no code was mailed to ${account.email}`);
}
