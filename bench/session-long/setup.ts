// What the long-session bench and its profiler share: the client built into a scratch folder, a
// development server on a free port with an account, a project and a simulated runner, sessions
// grown by scripted events, a stream of further events at a steady rate, and Chromium.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type Browser } from '@playwright/test';
import { build } from 'vite';
import { makeAccount, type Account } from '../../client/e2e/support/account.ts';
import { appendUpdates, idleSession, makeProject, type Update } from '../../client/e2e/support/long-session.ts';
import { startRunner } from '../../client/e2e/support/runner.ts';
import { createServer } from '../../devserver/src/server.ts';
import { demoPassword, seedFor } from '../../devserver/src/store/seed.ts';
import { Store } from '../../devserver/src/store/store.ts';
import { makeEvents } from '../session-fold/events.ts';

export interface Seeded {
  name: string;
  id: string;
  title: string;
  /** The text of the session's last message. */
  marker: string;
  /** How many generated events it holds; streaming goes on from there. */
  streamFrom: number;
}

export interface Bench {
  base: string;
  account: Account;
  browser: Browser;
  listAddress: string;
  address(s: Seeded): string;
  seed(name: string, count: number): Promise<Seeded>;
  /** Streams events into a session at `rate` per second, in batches every 50 ms, until stopped. */
  stream(s: Seeded, rate: number): () => Promise<void>;
  close(): Promise<void>;
}

const updates = (n: number): Update[] => makeEvents(n).map((e) => e.update as Update);

export async function startBench({ minify = true }: { minify?: boolean } = {}): Promise<Bench> {
  const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
  const out = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-long-'));
  process.chdir(root);
  await build({ logLevel: 'warn', build: { outDir: out, emptyOutDir: true, minify } });

  const store = new Store({ seed: seedFor('empty', demoPassword()) });
  const server = await createServer(store, { clientDir: out, log: () => undefined }).listen(0, '127.0.0.1');
  const base = server.url;
  const account = await makeAccount(base, 'Bench Person');
  const project = await makeProject(account, 'BENCH', 'Bench');
  const runner = await startRunner({ email: account.email, name: 'Bench laptop', paceMs: 5, base });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-smooth-scrolling'],
  });

  return {
    base,
    account,
    browser,
    listAddress: `/w/${account.slug}/p/${project.key}/sessions`,
    address: (s) => `/w/${account.slug}/p/${project.key}/sessions/${s.id}`,
    async seed(name, count) {
      const title = `${name[0].toUpperCase()}${name.slice(1)} session bench`;
      const marker = `The last word of the ${name} session`;
      const id = await idleSession(account, project.id, title);
      await appendUpdates(base, id, [...updates(count), { type: 'prompt', text: marker, attached: [] }]);
      return { name, id, title, marker, streamFrom: count };
    },
    stream(s, rate) {
      const pool = makeEvents(s.streamFrom + rate * 60).slice(s.streamFrom).map((e) => e.update as Update);
      let next = 0;
      let stopped = false;
      const began = Date.now();
      const done = (async () => {
        while (!stopped) {
          const due = Math.floor(((Date.now() - began) / 1000) * rate);
          if (due > next) {
            await appendUpdates(base, s.id, pool.slice(next, due));
            next = due;
          }
          await new Promise((r) => setTimeout(r, 50));
        }
      })();
      return async () => {
        stopped = true;
        await done;
        s.streamFrom += next;
      };
    },
    async close() {
      await browser.close();
      await runner.remove();
      await server.close();
      rmSync(out, { recursive: true, force: true });
    },
  };
}
