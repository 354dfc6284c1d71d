// A runner of this checkout played from the outside, as a person would in a terminal: its own folder
// and state, lines run in a shell, and `machine run` left running. Stopped and removed after each test.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from '@playwright/test';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

/** Resolves once the command exits with 0; otherwise fails with what it printed. */
export async function finished(child: ChildProcess): Promise<void> {
  let out = '';
  child.stdout!.on('data', (d) => (out += d));
  child.stderr!.on('data', (d) => (out += d));
  const [code] = await once(child, 'exit');
  if (code !== 0) throw new Error(`the runner failed (${code}): ${out}`);
}

export interface ScratchRunner {
  /** A new empty folder for this test, the runner's state inside it. */
  open(prefix: string): string;
  /** A line run by bash in the folder, as typed in a terminal. */
  shell(line: string): ChildProcess;
  /** `scripts/dovrel <args>` run in the folder. */
  dovrel(...args: string[]): ChildProcess;
  /** `machine run`, kept running until the test ends. */
  run(): ChildProcess;
}

/** Call at the top of a test file: each test gets its own folder, and what it left running is stopped. */
export function scratchRunner(): ScratchRunner {
  let folder: string | null = null;
  let running: ChildProcess | null = null;
  test.afterEach(async () => {
    if (running && running.exitCode === null) {
      running.kill('SIGTERM');
      await once(running, 'exit');
    }
    running = null;
    if (folder) rmSync(folder, { recursive: true, force: true });
    folder = null;
  });
  const where = () => {
    if (!folder) throw new Error('open a folder first');
    return { cwd: folder, env: { ...process.env, DOVREL_RUNNER_STATE: path.join(folder, 'state'), DOVREL_SERVER: '' }, stdio: ['ignore', 'pipe', 'pipe'] as const };
  };
  const dovrel = (...args: string[]) => spawn(path.join(root, 'scripts/dovrel'), args, { ...where(), stdio: ['ignore', 'pipe', 'pipe'] });
  return {
    open(prefix) {
      folder = mkdtempSync(path.join(tmpdir(), prefix));
      return folder;
    },
    shell: (line) => spawn('bash', ['-c', line], { ...where(), stdio: ['ignore', 'pipe', 'pipe'] }),
    dovrel,
    run() {
      running = dovrel('machine', 'run');
      return running;
    },
  };
}
