// The report page: the meta line, the three stats, the summary split at its first heading, and the
// side panel's words.
import { clockTime, counted, firstName, shortDate } from '../../../core/format/index.ts';
import type { ReportCheck, ReportFile } from './model.ts';

const LOCALE = 'en-US';
const weekday = new Intl.DateTimeFormat(LOCALE, { weekday: 'long' });

/** "Today", "Yesterday", the weekday within a week, else the date; with the time. */
export function postedWhen(postedAt: string, now: number): string {
  const at = new Date(postedAt);
  if (Number.isNaN(at.getTime())) return '';
  const day = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const days = Math.round((day(new Date(now)) - day(at)) / 86_400_000);
  const date = days === 0 ? 'Today' : days === 1 ? 'Yesterday' : days > 1 && days < 7 ? weekday.format(at) : shortDate(at);
  return `${date}, ${clockTime(at)}`;
}

/** "worked <N> min" from the session's start to its end or the posting, at least 1. */
export function workedMinutes(startedAt: string, endedAt: string | null, postedAt: string): string {
  const start = Date.parse(startedAt);
  const end = Date.parse(endedAt ?? postedAt);
  if (Number.isNaN(start) || Number.isNaN(end)) return '';
  return `worked ${Math.max(1, Math.round((end - start) / 60_000))} min`;
}

export function costText(cost: { amount: number; currency: string } | null): string | null {
  if (!cost) return null;
  return cost.currency === 'USD' ? `$${cost.amount.toFixed(2)}` : `${cost.amount} ${cost.currency}`;
}

/** "<agent> for <author first name>", or the author when no agent is named. */
export const byLine = (agent: string, author: string): string => (agent ? `${agent} for ${firstName(author)}` : author);

export function filesStat(files: readonly ReportFile[] | null): { value: string; added: string | null; removed: string | null } {
  if (!files || files.length === 0) return { value: 'no changes were sent', added: null, removed: null };
  const added = files.reduce((n, f) => n + f.added, 0);
  const removed = files.reduce((n, f) => n + f.removed, 0);
  return { value: String(files.length), added: added > 0 ? `+${added}` : null, removed: removed > 0 ? `−${removed}` : null };
}

const TESTISH = /test|spec|check/i;

/** The test stat: the first check that looks like a test run, else the first check. */
export function testStat(checks: readonly ReportCheck[]): { label: 'Tests' | 'Checks'; value: string; detail: string } {
  if (checks.length === 0) return { label: 'Tests', value: 'none reported', detail: 'the agent named no tests it ran' };
  const chosen = checks.find((c) => TESTISH.test(c.command)) ?? checks[0];
  const label = /test|spec/i.test(chosen.command) ? 'Tests' : 'Checks';
  return { label, value: chosen.result || (chosen.passed ? 'passed' : 'failed'), detail: chosen.note ?? chosen.command };
}

export const branchStat = (branch: string | null, pull: number | null): { value: string; detail: string } => ({
  value: branch || 'none',
  detail: pull !== null ? `pull request #${pull}` : 'no pull request known',
});

/** The summary's lead (before its first heading) and the rest, with top headings lowered to level 3. */
export function splitSummary(summary: string): { lead: string; rest: string } {
  const lines = summary.split('\n');
  let fence = false;
  let at = lines.length;
  for (let i = 0; i < lines.length; i++) {
    if (/^\s*(```|~~~)/.test(lines[i])) fence = !fence;
    if (!fence && /^#{1,6}\s/.test(lines[i])) {
      at = i;
      break;
    }
  }
  fence = false;
  const rest = lines.slice(at).map((l) => {
    if (/^\s*(```|~~~)/.test(l)) fence = !fence;
    return !fence && /^#{1,2}\s/.test(l) ? l.replace(/^#{1,2}/, '###') : l;
  });
  return { lead: lines.slice(0, at).join('\n').trim(), rest: rest.join('\n').trim() };
}

export function audienceWords(audience: string, author: string): string {
  if (audience === 'owner') return `Only ${firstName(author)}`;
  if (audience === 'people') return 'People picked';
  return 'Whole project';
}

const PASSING = new Set(['success', 'neutral', 'skipped']);

/** A GitHub check: passing, and the word it is shown by. */
export function githubCheck(check: { status: string; conclusion: string | null }): { passing: boolean; word: string } {
  if (check.status && check.status !== 'completed') return { passing: false, word: check.status === 'queued' ? 'queued' : 'running' };
  if (!check.conclusion) return { passing: false, word: 'done' };
  return { passing: PASSING.has(check.conclusion), word: check.conclusion.replace(/_/g, ' ') };
}

export function taskStatePill(state: string | null): { word: string; red: boolean } | null {
  if (!state) return null;
  const words: Record<string, string> = { completed: 'Finished', ready: 'Ready', claimed: 'Claimed', blocked: 'Blocked', failed: 'Failed', waiting: 'Waiting', cancelled: 'Cancelled' };
  return { word: words[state] ?? state.charAt(0).toUpperCase() + state.slice(1), red: state === 'failed' || state === 'blocked' };
}

export const filesCount = (n: number): string => counted(n, 'file');
