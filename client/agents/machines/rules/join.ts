// Join tokens: the countdown, the lines to copy, and noticing the machine that joined.
import type { JoinToken } from './types.ts';

/** Seconds left, at least 0. */
export function secondsLeft(token: Pick<JoinToken, 'expires_at'>, now: number): number {
  return Math.max(0, Math.floor((Date.parse(token.expires_at) - now) / 1000));
}

/** The dialog foot: "The join token works for <mm:ss> more, once." or that it expired. */
export function tokenFoot(token: JoinToken | null, now: number): string {
  if (!token) return 'Making a join token.';
  const left = secondsLeft(token, now);
  if (left <= 0) return 'The join token has expired.';
  const mm = String(Math.floor(left / 60)).padStart(2, '0');
  const ss = String(left % 60).padStart(2, '0');
  return `The join token works for ${mm}:${ss} more, once.`;
}

/** The shown join line: the command's start and the token's first 8 characters. */
export function shownJoinLine(token: JoinToken): string {
  return `dovrel machine join ${token.token.slice(0, 8)}\u2026`;
}

/** First run's remaining life: "<N> min left" (rounded up), "<N> s left" or "it has expired". */
export function tokenLife(token: Pick<JoinToken, 'expires_at'>, now: number): string {
  const ms = Date.parse(token.expires_at) - now;
  if (ms <= 0) return 'it has expired';
  if (ms >= 60_000) return `${Math.ceil(ms / 60_000)} min left`;
  return `${Math.ceil(ms / 1000)} s left`;
}

/** The lines to copy on first run: one installer line with the token, or build-from-source then join. */
export function installLines(installer: string | null, buildFromSource: string, token: JoinToken): string[] {
  return installer ? [`${installer} -s -- ${token.token}`] : [buildFromSource, token.command];
}

export const BUILD_FROM_SOURCE_NOTE = 'This server has no runner to download yet, so this builds it from the Dovrel Dore source.';

/** The first machine of the chosen kind whose id was not known when the token was made. */
export function joinedMachine<M extends { id: string; workspace_id: string | null }>(
  machines: readonly M[],
  knownIds: ReadonlySet<string>,
  kind: 'personal' | 'team',
): M | null {
  return machines.find((m) => !knownIds.has(m.id) && (kind === 'team') === (m.workspace_id !== null)) ?? null;
}
