// The Terminal tab: each command's cleaned output and its status line.
import type { Step } from '../../fold/types.ts';

export const NO_COMMANDS = 'No commands yet.';
export const WAITING_TO_ALLOW = 'waiting for you to allow it';

/** Output as the terminal shows it, and the exit code it names when the step gave none. */
export function cleanOutput(output: string | null, exitCode: number | null): { text: string; exitCode: number | null } {
  let lines = (output ?? '').replace(/\r/g, '').split('\n');
  let code = exitCode;
  // A trailing "Exit Code: n" line is the shell's note of the code, not output.
  let last = lines.length - 1;
  while (last >= 0 && lines[last] === '') last--;
  const exit = last >= 0 ? /^Exit Code: (-?\d+)\s*$/.exec(lines[last]) : null;
  if (exit) {
    if (code === null) code = Number(exit[1]);
    lines = lines.slice(0, last);
  }
  if (lines.length > 0 && lines[0].trim() === 'Output:') lines = lines.slice(1);
  return { text: lines.join('\n').replace(/\n+$/, ''), exitCode: code };
}

export function commandFailed(step: Pick<Step, 'status'>, exitCode: number | null): boolean {
  return step.status === 'failed' || (exitCode !== null && exitCode !== 0);
}

/** "4.2s" under ten seconds, "42s" under a minute, else "3m 5s". */
export function duration(ms: number): string {
  const seconds = Math.max(0, ms) / 1000;
  if (seconds < 10) return `${(Math.floor(seconds * 10) / 10).toFixed(1)}s`;
  if (seconds < 60) return `${Math.floor(seconds)}s`;
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}m ${whole % 60}s`;
}

export interface CommandView {
  id: string;
  target: string;
  output: string;
  status: string;
  tone: 'run' | 'ok' | 'fail' | 'wait';
}

const finished = (status: string) => status === 'completed' || status === 'failed';

/**
 * One command as the terminal shows it. `waitsToAllow` is true for the last command while an ask
 * that is tied to no step is open.
 */
export function commandView(step: Step, waitsToAllow: boolean, tailLines: number | null = null): CommandView {
  const cleaned = cleanOutput(step.output, step.exitCode);
  const lines = cleaned.text === '' ? [] : cleaned.text.split('\n');
  const output = (tailLines !== null ? lines.slice(-tailLines) : lines).join('\n');
  const target = step.target ?? step.title;
  if (waitsToAllow) return { id: step.id, target, output, status: WAITING_TO_ALLOW, tone: 'wait' };
  if (!finished(step.status)) return { id: step.id, target, output, status: 'running', tone: 'run' };
  const failed = commandFailed(step, cleaned.exitCode);
  let status = failed ? '✕ failed' : '✓ done';
  if (cleaned.exitCode !== null) status += `  exit ${cleaned.exitCode}`;
  if (step.endedAt) status += `  (${duration(Date.parse(step.endedAt) - Date.parse(step.startedAt))})`;
  return { id: step.id, target, output, status, tone: failed ? 'fail' : 'ok' };
}

/** Every command in order; the last one may be waiting for a stand-alone ask. */
export function terminalView(commands: readonly Step[], standAloneAskOpen: boolean, tailLines: number | null = null): CommandView[] {
  return commands.map((step, i) => commandView(step, standAloneAskOpen && i === commands.length - 1, tailLines));
}
