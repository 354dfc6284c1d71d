// Texts of the connect step: the lines to run, the countdown, and the machine that joined.
export const CONNECT_TITLE = 'Connect a machine';
export const CONNECT_LEAD = 'Agents run on a machine you connect: your laptop, a server, or both. Run this in a terminal on it.';
export const BUILD_NOTE = 'This server has no runner to download yet, so the first line builds it from the Dovrel Dore source.';
export const TOKEN_FAILED = 'Could not make a join token.';

/** The lines to copy: the installer with " -s -- " and the token, or the build line and the token's own command. */
export function commandLines(installer: string | null, build: string, token: { token: string; command: string }): string[] {
  return installer ? [`${installer} -s -- ${token.token}`] : [build, token.command];
}

/** "<N> min left" (minutes rounded up), "<N> s left" or "it has expired". */
export function timeLeft(expiresAt: string, now: number): string {
  const ms = Date.parse(expiresAt) - now;
  if (!(ms > 0)) return 'it has expired';
  if (ms >= 60_000) return `${Math.ceil(ms / 60_000)} min left`;
  return `${Math.ceil(ms / 1000)} s left`;
}

/** The line under "Listening for your machine". */
export function listeningLine(expiresAt: string | null, now: number): string {
  const head = 'It moves on by itself once the machine joins';
  return expiresAt ? `${head} · the command works once, ${timeLeft(expiresAt, now)}` : head;
}

/** "<os> · <arch>", what the runner reported of the machine. */
export function detailsLine(m: { os?: string | null; arch?: string | null; cores?: number | null; memory_mb?: number | null; runner_version?: string | null }): string {
  const parts = [m.os, m.arch].filter((p): p is string => Boolean(p));
  if (m.cores) parts.push(`${m.cores} cores`);
  if (m.memory_mb) parts.push(`${Math.round(m.memory_mb / 1024)} GB`);
  if (m.runner_version) parts.push(`runner ${m.runner_version}`);
  return parts.join(' · ');
}

export const NO_SHARES = 'None yet. Run dovrel machine share <folder> on it.';
export const NO_AGENT_ON_IT = 'No agent found on it. You add one by the command that starts it next.';
export const OFFLINE_DETAIL = 'It has joined, but its runner is not running now. Start it with dovrel machine run.';
