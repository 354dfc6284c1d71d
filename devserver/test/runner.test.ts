import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { makeRepository, until } from './runner-support.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const cli = path.join(root, 'devserver/src/runner/cli.ts');

// Real processes, sockets and git: a busy machine needs more than the default few seconds.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
let dir: string;
const children: ChildProcess[] = [];

beforeEach(async () => {
  h = await startHarness();
  dir = mkdtempSync(path.join(tmpdir(), 'dovrel-runner-cli-'));
});
afterEach(async () => {
  for (const child of children.splice(0)) if (child.exitCode === null) child.kill('SIGKILL');
  await h.close();
  rmSync(dir, { recursive: true, force: true });
});

function runner(...args: string[]): { child: ChildProcess; output: () => string; exited: Promise<number> } {
  // Node itself with tsx's loader, so the child's pid is the runner's and a kill reaches it.
  const child = spawn(process.execPath, ['--import', 'tsx', cli, ...args, '--state', path.join(dir, 'state'), '--server', h.base], {
    cwd: root,
    env: { ...process.env, DOVREL_RUNNER_PACE_MS: '2' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  children.push(child);
  let text = '';
  child.stdout!.on('data', (d) => (text += d));
  child.stderr!.on('data', (d) => (text += d));
  const exited = once(child, 'exit').then(([code]) => code as number);
  return { child, output: () => text, exited };
}

async function finished(...args: string[]): Promise<{ code: number; output: string }> {
  const r = runner(...args);
  const code = await r.exited;
  return { code, output: r.output() };
}

const mint = async (email = DEMO_EMAIL) => (await h.call('POST', '/dev/join-token', { body: { email } })).body.token as string;

describe('the runner program', () => {
  it('joins with a token, shares a folder and runs; stopped, its sessions pause; started again, they come back', async () => {
    const token = await mint();
    const joined = await finished('machine', 'join', token, '--name', 'Build laptop');
    expect(joined).toEqual({ code: 0, output: `dovrel: Build laptop joined ${h.base}. Now share a folder and run it.\n` });
    const stateFile = path.join(dir, 'state', 'machine.json');
    expect(statSync(stateFile).mode & 0o777).toBe(0o600);
    const credential = JSON.parse(readFileSync(stateFile, 'utf8')).credential as string;
    // Only a hash of the credential is kept by the server.
    expect(h.store.fingerprint()).not.toContain(credential);

    const again = await finished('machine', 'join', token);
    expect(again.code).toBe(2);
    expect(again.output).toContain('That join token does not work');

    const repo = makeRepository(dir);
    expect((await finished('machine', 'share', repo)).code).toBe(0);

    const first = runner('machine', 'run');
    const machine = await until('online', () => [...h.store.machines.machines.values()].find((m) => m.online));
    expect(machine).toMatchObject({ name: 'Build laptop', shares: [repo], runner_version: '0.1.0' });
    expect(first.output()).not.toContain(credential);

    const robin = await h.signIn(DEMO_EMAIL);
    const ids = h.ids();
    const started = await h.call('POST', `/v1/projects/${ids.storefront}/sessions`, {
      token: robin,
      body: { prompt: 'Tidy the README', machine_id: machine.id, agent: 'codex', folder: repo, environment: 'dev', task_number: null, audience: null, attachments: [] },
    });
    const id = started.body.id as string;
    const state = () => (h.store.sessions.get(id)!.record as { state: string }).state;
    await until('the ask', () => state() === 'waiting_on_you');

    first.child.kill('SIGTERM');
    expect(await first.exited).toBe(0);
    await until('machine_offline', () => state() === 'machine_offline');
    expect(machine.online).toBe(false);

    const second = runner('machine', 'run');
    await until('idle again', () => state() === 'idle', 15_000);
    expect(machine.online).toBe(true);
    await until('its line', () => second.output().includes(`dovrel: Build laptop is online at ${h.base}`));
    second.child.kill('SIGTERM');
    await second.exited;
  });

  it('a runner whose machine was removed is sent away and stops', async () => {
    await finished('machine', 'join', await mint());
    const r = runner('machine', 'run');
    const machine = await until('online', () => [...h.store.machines.machines.values()].find((m) => m.online));
    const robin = await h.signIn(DEMO_EMAIL);
    expect((await h.call('DELETE', `/v1/machines/${machine.id}`, { token: robin })).status).toBe(204);
    expect(await r.exited).toBe(3);
    expect(r.output()).toContain('This machine was removed from the server. Join it again with a new token.');
    const later = await finished('machine', 'run');
    expect(later.code).toBe(3);
    expect(later.output).toContain('not joined to the server');
  });

  it.each([
    [{ email: 'nobody@dovrel.test' }, 404],
    [{ email: 'not an address' }, 400],
    [{}, 400],
  ])('the join-token route refuses %j with %i', async (body, status) => {
    const before = h.store.fingerprint();
    expect((await h.call('POST', '/dev/join-token', { body })).status).toBe(status);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('the channel refuses pages of any site, and runners without a valid credential', async () => {
    const address = `${h.base.replace(/^http/, 'ws')}/runner`;
    const fromPage = new WebSocket(address, { headers: { Origin: 'http://127.0.0.1:5173' } });
    const status = await new Promise<number>((resolve) => fromPage.once('unexpected-response', (_req, res) => resolve(res.statusCode!)));
    expect(status).toBe(403);

    const stranger = new WebSocket(address);
    await once(stranger, 'open');
    stranger.send(JSON.stringify({ type: 'hello', credential: 'made-up', shares: [], agents: [] }));
    const [reply] = await once(stranger, 'message');
    expect(JSON.parse(String(reply))).toMatchObject({ type: 'refused' });
    expect(h.store.machines.machines.size).toBe(0);
  });
});
