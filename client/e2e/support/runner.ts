// A simulated runner for end-to-end tests: a join token for an account, a real git repository to
// share, and the runner program started and stopped against the test server.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serverUrl } from './server.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const cli = path.join(root, 'devserver/src/runner/cli.ts');

/** The command of a small agent that answers the protocol's check, for "Add one by its command". */
export const TEST_AGENT_COMMAND = `${process.execPath} ${path.join(root, 'devserver/src/runner/acp-test-agent.mjs')}`;

export interface JoinToken {
  token: string;
  command: string;
  expires_at: string;
}

/** A personal join token for the account with this email, made without signing in. */
export async function mintJoinToken(email: string, base = serverUrl()): Promise<JoinToken> {
  const res = await fetch(`${base}/dev/join-token`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email }),
  });
  if (!res.ok) throw new Error(`/dev/join-token answered ${res.status}: ${await res.text()}`);
  return (await res.json()) as JoinToken;
}

export interface TestRunner {
  name: string;
  /** The shared folder: a git repository with a README and a source file. */
  repo: string;
  stateDir: string;
  /** Starts the runner and waits until its machine is online. */
  start(): Promise<void>;
  /** Stops the runner; its machine goes offline. */
  stop(): Promise<void>;
  /** Stops it and removes its folders. */
  remove(): Promise<void>;
}

function makeRepository(dir: string): string {
  const repo = path.join(dir, 'storefront');
  mkdirSync(path.join(repo, 'src'), { recursive: true });
  writeFileSync(path.join(repo, 'README.md'), '# Storefront\n\nThe web shop. The checkout page is slow on phones.\n');
  writeFileSync(path.join(repo, 'src', 'checkout.ts'), 'export function checkout(cart: string[]) {\n  return cart.length;\n}\n');
  const git = (...args: string[]) => execFileSync('git', ['-c', 'user.name=E2E', '-c', 'user.email=e2e@dovrel.invalid', ...args], { cwd: repo });
  git('init', '-q', '-b', 'main');
  git('add', '-A');
  git('commit', '-q', '-m', 'First');
  return repo;
}

// Runners a failed test never stopped go when the test process does.
const running = new Set<ChildProcess>();
process.once('exit', () => {
  for (const child of running) if (child.exitCode === null) child.kill('SIGKILL');
});

function runCli(args: string[], stateDir: string, base: string, paceMs: number): ChildProcess {
  // Node itself with tsx's loader, so the child's pid is the runner's and stopping it reaches it.
  return spawn(process.execPath, ['--import', 'tsx', cli, ...args, '--state', stateDir, '--server', base, '--pace', String(paceMs)], {
    cwd: root,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

async function finished(child: ChildProcess): Promise<string> {
  let out = '';
  child.stdout!.on('data', (d) => (out += d));
  child.stderr!.on('data', (d) => (out += d));
  const [code] = await once(child, 'exit');
  if (code !== 0) throw new Error(`the runner failed (${code}): ${out}`);
  return out;
}

/**
 * Joins a machine to the account, shares a fresh repository and starts its runner. A pace of a few
 * dozen milliseconds per step lets a test watch the steps arrive while a turn still takes seconds.
 */
export async function startRunner(options: { email: string; name?: string; paceMs?: number; base?: string }): Promise<TestRunner> {
  const base = options.base ?? serverUrl();
  const name = options.name ?? 'E2E laptop';
  const paceMs = options.paceMs ?? 60;
  const dir = mkdtempSync(path.join(tmpdir(), 'dovrel-e2e-runner-'));
  const stateDir = path.join(dir, 'state');
  const repo = makeRepository(dir);
  const { token } = await mintJoinToken(options.email, base);
  await finished(runCli(['machine', 'join', token, '--name', name], stateDir, base, paceMs));
  await finished(runCli(['machine', 'share', repo], stateDir, base, paceMs));

  let child: ChildProcess | null = null;
  const runner: TestRunner = {
    name,
    repo,
    stateDir,
    async start() {
      if (child) return;
      const started = runCli(['machine', 'run'], stateDir, base, paceMs);
      child = started;
      running.add(started);
      started.once('exit', () => running.delete(started));
      let out = '';
      await new Promise<void>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`the runner did not come online within 20 s: ${out}`)), 20_000);
        started.stderr!.on('data', (d) => (out += d));
        started.stdout!.on('data', (d) => {
          out += d;
          if (out.includes(' is online at ')) {
            clearTimeout(timer);
            resolve();
          }
        });
        started.once('exit', (code) => {
          clearTimeout(timer);
          reject(new Error(`the runner stopped (${code}): ${out}`));
        });
      });
    },
    async stop() {
      const running = child;
      child = null;
      if (!running || running.exitCode !== null) return;
      running.kill('SIGTERM');
      await once(running, 'exit');
    },
    async remove() {
      await runner.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  await runner.start();
  return runner;
}
