// Talking to a development server from the tests: starting one, calling its API, signing a person
// up, and reading the mail it would have sent.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { serverUrl } from './server.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export interface ExtraServer {
  url: string;
  stop(): Promise<void>;
}

/** Starts a development server on a free port, with extra options such as --no-email and settings in `env`. */
export async function startServer(args: string[], env: Record<string, string> = {}): Promise<ExtraServer> {
  const child: ChildProcess = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo', ...args], {
    cwd: root,
    env: { ...process.env, ...env },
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

/** One API call; anything but a 2xx answer throws with the server's words. */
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

export interface SignedUp {
  token: string;
  slug: string;
  workspaceId: string;
}

/** Signs a new person up with a workspace of their own, through the API. */
export async function signUp(
  person: { email: string; password: string; display_name: string; workspace_name: string },
  base = serverUrl(),
): Promise<SignedUp> {
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-up', { base, body: { ...person, invite_token: null } });
  const me = await api<{ workspaces: { id: string; slug: string }[] }>('GET', '/v1/me', { base, token });
  return { token, slug: me.workspaces[0]?.slug ?? '', workspaceId: me.workspaces[0]?.id ?? '' };
}

export interface Mail {
  to: string;
  subject: string;
  link?: string;
  code?: string;
  sent_at: string;
}

/** The mail the server has sent to this address, oldest first. */
export async function mailTo(to: string, base = serverUrl()): Promise<Mail[]> {
  return (await api<Mail[]>('GET', '/dev/outbox', { base })).filter((m) => m.to === to);
}

/** Reads the mail to this address until `pick` finds what it waits for (`what`), for about five seconds. */
export async function waitForMail<T>(to: string, what: string, pick: (mails: Mail[]) => T | undefined, base = serverUrl()): Promise<T> {
  for (let i = 0; i < 50; i++) {
    const found = pick(await mailTo(to, base));
    if (found !== undefined) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no ${what} came to ${to}`);
}
