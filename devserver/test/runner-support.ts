// A real git repository and a real runner (in this process) joined to a test server.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { joinMachine, Runner } from '../src/runner/runner.ts';
import { StateDir } from '../src/runner/state-dir.ts';
import type { Harness } from './helpers.ts';

export function makeRepository(root: string): string {
  const repo = path.join(root, 'shop');
  mkdirSync(path.join(repo, 'src'), { recursive: true });
  writeFileSync(path.join(repo, 'README.md'), '# Demo shop\n\nA small shop. The checkout is slow.\n');
  writeFileSync(path.join(repo, 'src', 'cart.ts'), 'export const cart: string[] = []; // checkout reads this\n');
  const git = (...args: string[]) => execFileSync('git', ['-c', 'user.name=T', '-c', 'user.email=t@t.invalid', ...args], { cwd: repo });
  git('init', '-q', '-b', 'main');
  git('add', '-A');
  git('commit', '-q', '-m', 'First');
  return repo;
}

export async function until<T>(what: string, probe: () => T | undefined | null | false, ms = 8000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${ms} ms for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

export interface TestRunner {
  root: string;
  repo: string;
  state: StateDir;
  machineId: string;
  runner: Runner;
  /** Starts another runner with the same state folder, as after a restart. */
  restart(): Runner;
  remove(): void;
}

export async function joinRunner(h: Harness, email: string, paceMs = 2): Promise<TestRunner> {
  const root = mkdtempSync(path.join(tmpdir(), 'dovrel-runner-test-'));
  const repo = makeRepository(root);
  const state = new StateDir(path.join(root, 'state'));
  const minted = await h.call('POST', '/dev/join-token', { body: { email } });
  const joined = await joinMachine(h.base, state, minted.body.token, 'Test box');
  state.share(repo);
  const start = () => {
    const runner = new Runner({ server: h.base, state, paceMs, log: () => {} });
    runner.start();
    return runner;
  };
  const t: TestRunner = {
    root,
    repo,
    state,
    machineId: joined.machine_id,
    runner: start(),
    restart() {
      t.runner = start();
      return t.runner;
    },
    remove() {
      t.runner.stop();
      rmSync(root, { recursive: true, force: true });
    },
  };
  await until('the machine to come online', () => h.store.machines.machines.get(joined.machine_id)?.online);
  return t;
}
