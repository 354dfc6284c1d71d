// "What it hands over": the report of a task, as its page shows it.
import { counted, firstName, shortDate } from '../../../core/format/index.ts';
import type { Report, ReportPull } from './model.ts';

/** "just now", "<N> min ago", "<N> h ago", or "on <short date>". */
export function handoverWhen(at: string, now: number): string {
  const t = Date.parse(at);
  if (Number.isNaN(t)) return '';
  const minutes = Math.max(0, Math.round((now - t) / 60_000));
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours} h ago`;
  return `on ${shortDate(t)}`;
}

export const fromLine = (report: Pick<Report, 'author' | 'agent' | 'postedAt'>, agentName: string, now: number): string =>
  `from ${firstName(report.author.display_name)}’s session with ${agentName}, finished ${handoverWhen(report.postedAt, now)}`;

export const lines = (added: number, removed: number): string => `+${added} −${removed}`;

/** The pull request row, unless the branch was merged here. */
export function pullRow(pull: ReportPull): { text: string; merged: boolean; fixed: string | null } {
  if (pull.state === 'merged') {
    const parts = [
      pull.fixed_checks ? counted(pull.fixed_checks, 'check') : null,
      pull.fixed_reviews ? counted(pull.fixed_reviews, 'review ask') : null,
      pull.fixed_conflicts ? counted(pull.fixed_conflicts, 'conflict') : null,
    ].filter((p): p is string => p !== null);
    return {
      text: `#${pull.number} merged${pull.merged_by ? ` by ${pull.merged_by}` : ''}`,
      merged: true,
      fixed: parts.length ? `fixed ${parts.join(' and ')} on its own` : null,
    };
  }
  const state =
    pull.state === 'closed'
      ? 'closed without merging'
      : pull.state === 'draft'
        ? 'a draft'
        : pull.review === 'approved'
          ? 'open, approved'
          : pull.review === 'changes_requested'
            ? 'open, changes asked for'
            : 'open, waiting for review';
  return { text: `#${pull.number} ${state}`, merged: false, fixed: null };
}

export function checksRow(checks: readonly { passed: boolean; command: string }[]): string | null {
  if (checks.length === 0) return null;
  const passed = checks.filter((c) => c.passed).length;
  const failed = checks.length - passed;
  return [`${passed} passed`, failed ? `${failed} failed` : null, checks[0].command].filter(Boolean).join(' · ');
}

export function decisionsRow(decisions: readonly string[]): string | null {
  if (decisions.length === 0) return null;
  return decisions.length > 1 ? `${decisions[0]} and ${decisions.length - 1} more` : decisions[0];
}

export function memoryRow(waiting: number, kept: number): { text: string; review: boolean } | null {
  if (waiting > 0) return { text: `${counted(waiting, 'line')} ${waiting === 1 ? 'waits' : 'wait'} for review`, review: true };
  if (kept > 0) return { text: `${counted(kept, 'line')} kept`, review: false };
  return null;
}

export function handoverFoot(change: { state: string } | null, hasChanges: boolean): string {
  if (change?.state === 'merged') return 'A task keeps one branch across its sessions. Merged here or on GitHub, the branch and its worktree are removed.';
  const open = hasChanges && change?.state !== 'discarded';
  return `A task is done when its report is posted.${open ? ' The change stays on its branch until someone merges it.' : ''}`;
}
