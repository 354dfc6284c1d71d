// People, mail and servers for the sign-in and passkey tests. Every test makes its own person, so
// tests running side by side never meet.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { serverUrl } from './server.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const DEMO_EMAIL = 'demo@dovrel.test';

export function freshEmail(tag: string): string {
  return `${tag}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 7)}@example.com`;
}

export async function api<T = any>(method: string, p: string, options: { body?: unknown; token?: string; base?: string } = {}): Promise<T> {
  const headers: Record<string, string> = {};
  if (options.body !== undefined) headers['Content-Type'] = 'application/json';
  if (options.token) headers.Authorization = `Bearer ${options.token}`;
  const res = await fetch((options.base ?? serverUrl()) + p, {
    method,
    headers,
    body: options.body === undefined ? undefined : JSON.stringify(options.body),
  });
  const text = await res.text();
  if (!res.ok) throw new Error(`${method} ${p} answered ${res.status}: ${text}`);
  return (text ? JSON.parse(text) : undefined) as T;
}

interface Mail {
  to: string;
  subject: string;
  link?: string;
  code?: string;
  sent_at: string;
}

/** The newest mail to this address, waiting a little for it to arrive. */
export async function newestMail(to: string, after = 0, base = serverUrl()): Promise<Mail> {
  for (let i = 0; i < 50; i++) {
    const mails = (await api<Mail[]>('GET', '/dev/outbox', { base })).filter((m) => m.to === to);
    if (mails.length > after) return mails[mails.length - 1];
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no mail came to ${to}`);
}

export async function mailCount(to: string, base = serverUrl()): Promise<number> {
  return (await api<Mail[]>('GET', '/dev/outbox', { base })).filter((m) => m.to === to).length;
}

/** A new account with a password and a workspace of its own, signed in through the API. */
export async function newAccount(tag: string, base = serverUrl()) {
  const email = freshEmail(tag);
  const password = 'long-enough-pw';
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-up', {
    base,
    body: { email, password, display_name: `Test ${tag}`, workspace_name: `Team ${tag}`, invite_token: null },
  });
  const me = await api<{ workspaces: { id: string; slug: string }[] }>('GET', '/v1/me', { base, token });
  return { email, password, token, slug: me.workspaces[0]?.slug ?? '', workspaceId: me.workspaces[0]?.id ?? '' };
}

export interface ExtraServer {
  url: string;
  stop(): Promise<void>;
}

/** Another development server on a free port, for options the shared one lacks (--no-email). */
export async function startServer(args: string[]): Promise<ExtraServer> {
  const child: ChildProcess = spawn(
    path.join(root, 'node_modules/.bin/tsx'),
    ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo', ...args],
    { cwd: root, stdio: ['ignore', 'pipe', 'inherit'] },
  );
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
