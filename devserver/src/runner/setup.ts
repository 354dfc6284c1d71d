// The project's setup command: run in a new session's worktree before the agent starts, through
// the machine's shell, with the session's secrets, ended when it outlives its time limit. It shows
// as the session's first step, and its run is reported so the project's Environment page lists it.
import { runWithSecrets } from './command.ts';
import type { Update } from './turn.ts';

export interface Setup {
  command: string;
  minutes: number;
}

const NAME = /^[A-Z0-9_]{1,128}$/;

/** The secrets a turn message carries, names checked. */
export function readSecrets(raw: unknown): Record<string, string> {
  const out: Record<string, string> = {};
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return out;
  for (const [name, value] of Object.entries(raw)) if (NAME.test(name) && typeof value === 'string') out[name] = value;
  return out;
}

export function readSetup(raw: unknown): Setup | null {
  if (typeof raw !== 'object' || raw === null) return null;
  const { command, minutes } = raw as { command?: unknown; minutes?: unknown };
  if (typeof command !== 'string' || command.trim() === '') return null;
  const m = typeof minutes === 'number' && Number.isFinite(minutes) ? Math.min(60, Math.max(1, Math.round(minutes))) : 10;
  return { command, minutes: m };
}

export async function runSetup(input: {
  setup: Setup;
  worktree: string;
  secrets: Record<string, string>;
  signal: AbortSignal;
  send(update: Update): void;
  tell(message: Record<string, unknown>): void;
}): Promise<void> {
  const { setup, send, tell } = input;
  const started_at = new Date().toISOString();
  const id = 'setup-1';
  send({ type: 'tool_call', id, status: 'in_progress', kind: 'execute', title: 'Run the setup command', target: setup.command, locations: [] });
  tell({ type: 'setup_ran', started_at, seconds: 0, result: 'running' });
  const result = await runWithSecrets({
    command: { shell: setup.command },
    cwd: input.worktree,
    secrets: input.secrets,
    timeoutMs: setup.minutes * 60 * 1000,
    signal: input.signal,
    onOutput: (output) => send({ type: 'tool_update', id, status: 'in_progress', output }),
  });
  const outcome = result.timedOut ? 'ran_too_long' : result.notStarted ? 'did_not_start' : result.code === 0 ? 'passed' : 'failed';
  send({ type: 'tool_update', id, status: outcome === 'passed' ? 'completed' : 'failed', output: result.output.trimEnd(), exit_code: result.code });
  tell({ type: 'setup_ran', started_at, seconds: result.seconds, result: outcome });
  if (outcome === 'ran_too_long') {
    send({ type: 'agent_text', text: `The setup command ran longer than ${setup.minutes} minute${setup.minutes === 1 ? '' : 's'}, so it was ended. I start anyway.` });
  }
}
