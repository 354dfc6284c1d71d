// The development server as people run it: its command line in a child process of its own.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export interface CliServer {
  url: string;
  child: ChildProcess;
  /** Every line it wrote to standard output so far. */
  lines: string[];
  /** Waits until a line matches, for up to `ms`. */
  waitForLine(pattern: RegExp, ms?: number): Promise<string>;
  /** SIGTERM, then waits for it to exit. */
  stop(): Promise<void>;
  /** SIGKILL: no chance to tidy up. */
  kill(): Promise<void>;
}

export async function startCli(args: string[], env: NodeJS.ProcessEnv = {}): Promise<CliServer> {
  // Node itself with the TypeScript loader, so the child is the server and a SIGKILL reaches it.
  const child = spawn(process.execPath, ['--import', 'tsx', 'devserver/src/cli.ts', '--port', '0', ...args], {
    cwd: root,
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines: string[] = [];
  const waiters = new Set<() => void>();
  let stderr = '';
  child.stderr!.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  createInterface({ input: child.stdout! }).on('line', (line) => {
    lines.push(line);
    for (const wake of [...waiters]) wake();
  });
  const exited = once(child, 'exit');

  const waitForLine = (pattern: RegExp, ms = 60_000) =>
    new Promise<string>((resolve, reject) => {
      const check = () => {
        const found = lines.find((line) => pattern.test(line));
        if (found === undefined) return false;
        done();
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no line matched ${pattern} within ${ms} ms; output:\n${lines.join('\n')}\n${stderr}`));
      }, ms);
      const onExit = () => {
        done();
        reject(new Error(`the server exited (${child.exitCode}) before a line matched ${pattern}:\n${lines.join('\n')}\n${stderr}`));
      };
      const done = () => {
        clearTimeout(timer);
        waiters.delete(check);
        child.off('exit', onExit);
      };
      if (check()) return;
      waiters.add(check);
      child.once('exit', onExit);
    });

  const line = await waitForLine(/listening on http:\/\/\S+/);
  const url = /listening on (http:\/\/\S+)/.exec(line)![1];
  const end = async (signal: NodeJS.Signals) => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
    await exited;
  };
  return { url, child, lines, waitForLine, stop: () => end('SIGTERM'), kill: () => end('SIGKILL') };
}
