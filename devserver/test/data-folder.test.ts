import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openDataFolder } from '../src/persist/data-folder.ts';
import { userForToken } from '../src/store/auth.ts';
import { appendEvent } from '../src/store/event-log.ts';
import { seedFor } from '../src/store/seed.ts';
import { Store } from '../src/store/store.ts';
import { startCli, type CliServer } from './cli-process.ts';

const dirs: string[] = [];
const servers: CliServer[] = [];
afterEach(async () => {
  await Promise.all(servers.splice(0).map((s) => s.kill()));
  for (const dir of dirs.splice(0)) rmSync(dir, { recursive: true, force: true });
});

function dataDir(): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'devserver-data-'));
  dirs.push(dir);
  return dir;
}

const seeded = () => new Store({ seed: seedFor('team', 'test-password-7') });
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe('the data folder, in one process', () => {
  it('gives the next store what the last one had, and only the seed when started afresh', () => {
    const dir = dataDir();
    const first = seeded();
    const folder = openDataFolder(dir, first, { flushMs: 60_000 });
    expect(folder.restored).toBe(false);
    const token = first.issueToken([...first.users.values()][0].id);
    const project = [...first.projects.values()][0];
    appendEvent(first, project.id, 'task.created', null, { number: 99, title: 'Kept across a restart' });
    folder.close();

    const second = seeded();
    const again = openDataFolder(dir, second, { flushMs: 60_000 });
    expect(again.restored).toBe(true);
    expect(second.fingerprint()).toBe(first.fingerprint());
    expect(userForToken(second, token)?.email).toBe([...first.users.values()][0].email);
    again.close();

    const third = seeded();
    const fresh = openDataFolder(dir, third, { fresh: true, flushMs: 60_000 });
    expect(fresh.restored).toBe(false);
    expect(userForToken(third, token)).toBeUndefined();
    fresh.close();
  }, 30_000);

  it('refuses a folder another living server holds, and takes over one a killed server left', () => {
    const dir = dataDir();
    writeFileSync(path.join(dir, 'lock'), `${process.ppid}\n`);
    expect(() => openDataFolder(dir, seeded())).toThrow(`another development server (process ${process.ppid}) uses the data folder`);
    writeFileSync(path.join(dir, 'lock'), '999999999\n');
    const folder = openDataFolder(dir, seeded(), { flushMs: 60_000 });
    folder.close();
    expect(readdirSync(dir)).not.toContain('lock');
  }, 30_000);
});

describe('the data folder of a server that is killed', () => {
  it('loses at most the last second, never its data, and keeps people signed in', async () => {
    const dir = dataDir();
    const start = async () => {
      const server = await startCli(['--seed', 'team', '--data-dir', dir]);
      servers.push(server);
      return server;
    };
    let server = await start();
    const call = async (method: string, p: string, body?: unknown, token?: string) => {
      const res = await fetch(server.url + p, {
        method,
        headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { status: res.status, body: res.status === 204 ? null : await res.json() };
    };
    const signedIn = await call('POST', '/v1/auth/sign-in', { email: 'demo@dovrel.test', password: process.env.DOVREL_DEMO_PASSWORD || 'dore-demo-2026' });
    expect(signedIn.status).toBe(200);
    const token = signedIn.body.token as string;
    const me = await call('GET', '/v1/me', undefined, token);
    const workspaceId = me.body.workspaces[0].id as string;
    const projectId = (await call('GET', `/v1/workspaces/${workspaceId}/projects`, undefined, token)).body[0].id as string;
    await sleep(1300);

    // Each round writes as fast as it can, large events so that flushes take a while, and is killed
    // at a moment nobody picks; every event answered more than a flush and a half before the kill
    // must be there after the restart, in order, whole.
    const acknowledged: { n: number; at: number }[] = [];
    let n = 0;
    for (let round = 0; round < 4; round++) {
      let writing = true;
      const writer = (async () => {
        while (writing) {
          const mine = ++n;
          try {
            const res = await call('POST', '/dev/events', { project_id: projectId, kind: 'task.note_added', payload: { n: mine, pad: 'x'.repeat(100_000) } });
            if (res.status === 201) acknowledged.push({ n: mine, at: Date.now() });
          } catch {
            return;
          }
        }
      })();
      await sleep(900 + Math.floor(Math.random() * 1200));
      const killedAt = Date.now();
      await server.kill();
      writing = false;
      await writer;

      server = await start();
      expect((await call('GET', '/v1/me', undefined, token)).status).toBe(200);
      const page = await call('GET', `/v1/projects/${projectId}/events?after=0&limit=1000`, undefined, token);
      const events = page.body.events as { seq: number; kind: string; payload: { n?: number; pad?: string } }[];
      expect(events.map((e) => e.seq)).toEqual(events.map((_, i) => i + 1));
      const kept = events.filter((e) => e.kind === 'task.note_added');
      const numbers = kept.map((e) => e.payload.n!);
      expect(numbers).toEqual([...numbers].sort((a, b) => a - b));
      for (const e of kept) expect(e.payload.pad).toHaveLength(100_000);
      const due = acknowledged.filter((a) => a.at < killedAt - 1500).map((a) => a.n);
      expect(new Set(numbers)).toEqual(new Set([...numbers, ...due]));
      // Whatever was lost was lost at the end: the next round's numbers carry on after the last kept one.
      acknowledged.splice(0, acknowledged.length, ...acknowledged.filter((a) => numbers.includes(a.n)));
    }
    expect(acknowledged.length).toBeGreaterThan(8);
  }, 120_000);
});
