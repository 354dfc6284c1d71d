import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import WebSocket from 'ws';
import { createServer, type ListeningServer, type ServerOptions } from '../src/server.ts';
import { seedFor, DEMO_EMAIL, type SeedName } from '../src/store/seed.ts';
import { Store } from '../src/store/store.ts';

export const PASSWORD = 'test-password-7';
export { DEMO_EMAIL };

export interface Harness {
  store: Store;
  server: ListeningServer;
  base: string;
  clock: { now: number };
  /** A JSON call; body is sent as JSON unless it is a string, which is sent as it stands. */
  call(method: string, path: string, opts?: { token?: string; body?: unknown; headers?: Record<string, string> }): Promise<{
    status: number;
    body: any;
    text: string;
    headers: Headers;
  }>;
  signIn(email: string): Promise<string>;
  ids(): { workspace: string; storefront: string; billing: string; partnerApp: string; people: Record<string, string> };
  close(): Promise<void>;
}

export async function startHarness(options: ServerOptions & { seed?: SeedName } = {}): Promise<Harness> {
  const clock = { now: Date.now() };
  const store = new Store({ seed: seedFor(options.seed ?? 'team', PASSWORD), now: () => clock.now });
  const server = await createServer(store, { log: () => {}, ...options }).listen(0);
  const base = server.url;
  const call: Harness['call'] = async (method, p, opts = {}) => {
    const headers: Record<string, string> = { ...(opts.headers ?? {}) };
    if (opts.token !== undefined) headers.Authorization = `Bearer ${opts.token}`;
    let body: string | undefined;
    if (opts.body !== undefined) {
      headers['Content-Type'] ??= 'application/json';
      body = typeof opts.body === 'string' ? opts.body : JSON.stringify(opts.body);
    }
    const res = await fetch(base + p, { method, headers, body });
    const text = await res.text();
    let parsed: unknown;
    try {
      parsed = text ? JSON.parse(text) : undefined;
    } catch {
      parsed = undefined;
    }
    return { status: res.status, body: parsed, text, headers: res.headers };
  };
  return {
    store,
    server,
    base,
    clock,
    call,
    async signIn(email) {
      const res = await call('POST', '/v1/auth/sign-in', { body: { email, password: PASSWORD } });
      if (res.status !== 200) throw new Error(`sign-in of ${email} failed: ${res.text}`);
      return res.body.token as string;
    },
    ids() {
      const byKey = (key: string) => [...store.projects.values()].find((p) => p.key === key)!.id;
      const people: Record<string, string> = {};
      for (const u of store.users.values()) people[u.email.split('@')[0]] = u.id;
      return {
        workspace: [...store.workspaces.values()][0].id,
        storefront: byKey('STO'),
        billing: byKey('BIL'),
        partnerApp: byKey('RPA'),
        people,
      };
    },
    close: () => server.close(),
  };
}

/** A stream client over a real socket that queues what the server sends. */
export class StreamClient {
  private queue: any[] = [];
  private waiting: ((m: any) => void) | null = null;
  closed: Promise<number>;

  private constructor(readonly ws: WebSocket) {
    ws.on('message', (data) => {
      const message = JSON.parse(data.toString());
      if (this.waiting) {
        const w = this.waiting;
        this.waiting = null;
        w(message);
      } else this.queue.push(message);
    });
    this.closed = new Promise((resolve) => ws.on('close', (code) => resolve(code)));
  }

  static open(base: string, path: string, headers: Record<string, string> = {}): Promise<StreamClient> {
    const ws = new WebSocket(base.replace(/^http/, 'ws') + path, { headers });
    return new Promise((resolve, reject) => {
      ws.once('open', () => resolve(new StreamClient(ws)));
      ws.once('unexpected-response', (_req, res) => reject(new Error(`refused with ${res.statusCode}`)));
      ws.once('error', reject);
    });
  }

  send(message: unknown): void {
    this.ws.send(typeof message === 'string' ? message : JSON.stringify(message));
  }

  /** The next message, in order; fails after a short wait. */
  next(ms = 2000): Promise<any> {
    if (this.queue.length) return Promise.resolve(this.queue.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting = null;
        reject(new Error('no message came'));
      }, ms);
      this.waiting = (m) => {
        clearTimeout(timer);
        resolve(m);
      };
    });
  }

  /** Messages up to and including the first of the given type. */
  async until(type: string): Promise<any[]> {
    const out: any[] = [];
    for (;;) {
      const m = await this.next();
      out.push(m);
      if (m.type === type) return out;
    }
  }

  close(): Promise<number> {
    this.ws.close();
    return this.closed;
  }
}

/** A client folder with a page, a script and a font, to check the files and the page fallback. */
export function makeClientDir(): { dir: string; remove(): void } {
  const dir = mkdtempSync(path.join(tmpdir(), 'dovrel-client-'));
  mkdirSync(path.join(dir, 'assets'));
  writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>Dovrel Dore</title><div id="root"></div>');
  writeFileSync(path.join(dir, 'assets', 'app.js'), 'console.log(1)');
  writeFileSync(path.join(dir, 'assets', 'app.css'), 'body{}');
  writeFileSync(path.join(dir, 'assets', 'inter.woff2'), Buffer.from([0x77, 0x4f, 0x46, 0x32]));
  writeFileSync(path.join(dir, 'favicon.ico'), Buffer.from([0, 0, 1, 0]));
  writeFileSync(path.join(dir, 'logo.svg'), '<svg xmlns="http://www.w3.org/2000/svg"/>');
  writeFileSync(path.join(dir, 'logo.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** A fresh project open to the workspace, made by the given person; its key names it too. */
export async function makeProject(h: Harness, token: string, name: string, key: string): Promise<{ id: string; key: string }> {
  const res = await h.call('POST', `/v1/workspaces/${h.ids().workspace}/projects`, {
    token,
    body: { name, key, color: '#8e4ec6', goal: null, repository: null, open_to_workspace: true },
  });
  if (res.status !== 201) throw new Error(`the project was not made: ${res.status} ${res.text}`);
  return res.body;
}
