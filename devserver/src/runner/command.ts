// Runs a session's command on the machine with the session's secrets in its environment, and hands
// back its output as it comes, every secret value masked, so no value leaves the machine.
import { spawn } from 'node:child_process';
import { createMasker } from './mask.ts';

export interface CommandRun {
  code: number;
  output: string;
  timedOut: boolean;
  /** The program could not be started at all. */
  notStarted: boolean;
  seconds: number;
}

export interface CommandInput {
  /** A program and its arguments (no shell), or a line for the machine's shell. */
  command: { argv: string[] } | { shell: string };
  cwd: string;
  secrets: Record<string, string>;
  timeoutMs?: number;
  signal?: AbortSignal;
  /** The masked output so far, each time more of it comes. */
  onOutput?(masked: string): void;
}

const MAX_OUTPUT = 256 * 1024;
const NAME = /^[A-Z0-9_]{1,128}$/;

export function runWithSecrets(input: CommandInput): Promise<CommandRun> {
  const started = Date.now();
  const env: Record<string, string> = { ...(process.env as Record<string, string>), GIT_TERMINAL_PROMPT: '0' };
  for (const [name, value] of Object.entries(input.secrets)) if (NAME.test(name)) env[name] = value;
  const [program, args, shell] = 'argv' in input.command ? [input.command.argv[0], input.command.argv.slice(1), false] : [input.command.shell, [], true];
  const masker = createMasker(Object.values(input.secrets));
  let output = '';
  const add = (text: string) => {
    if (!text || output.length >= MAX_OUTPUT) return;
    output += text;
    if (output.length >= MAX_OUTPUT) output = `${output.slice(0, MAX_OUTPUT)}\n… (output cut short)`;
    input.onOutput?.(output);
  };
  return new Promise((resolve) => {
    let timedOut = false;
    let settled = false;
    const child = spawn(program, args, { cwd: input.cwd, env, shell: shell ? '/bin/sh' : false, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    // The whole process group goes, so a shell's children do not outlive the limit.
    const kill = () => {
      try {
        if (child.pid) process.kill(-child.pid, 'SIGKILL');
      } catch {
        child.kill('SIGKILL');
      }
    };
    const timer = input.timeoutMs ? setTimeout(() => ((timedOut = true), kill()), input.timeoutMs) : null;
    const onAbort = () => kill();
    input.signal?.addEventListener('abort', onAbort, { once: true });
    // One masker over both streams, in the order their pieces arrive, as the person reads them.
    child.stdout.setEncoding('utf8').on('data', (d: string) => add(masker.push(d)));
    child.stderr.setEncoding('utf8').on('data', (d: string) => add(masker.push(d)));
    const done = (code: number, notStarted: boolean) => {
      if (settled) return;
      settled = true;
      if (timer) clearTimeout(timer);
      input.signal?.removeEventListener('abort', onAbort);
      add(masker.flush());
      resolve({ code, output, timedOut, notStarted, seconds: (Date.now() - started) / 1000 });
    };
    child.on('error', (err) => {
      add(`${err.message}\n`);
      done(127, true);
    });
    child.on('close', (code) => done(code ?? 1, false));
  });
}
