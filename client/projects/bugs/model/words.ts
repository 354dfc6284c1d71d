// The bug page's texts worked out from a report: times, step words, addresses, tabs and masks.

import type { BugCall, BugReport, BugStep, ConsoleLine } from './report.ts';

export const MASK = '********';

const STEP_WORDS: Record<string, string> = { click: 'Click', key: 'Key', type: 'Typed', open: 'Opened', note: 'Note' };
export const stepWord = (kind: string): string => STEP_WORDS[kind] ?? kind;

/** A text cut at each masked value: plain runs and masks in order. */
export function maskedParts(value: string): { text: string; masked: boolean }[] {
  const parts: { text: string; masked: boolean }[] = [];
  value.split(MASK).forEach((run, i) => {
    if (i > 0) parts.push({ text: MASK, masked: true });
    if (run) parts.push({ text: run, masked: false });
  });
  return parts;
}

/** Seconds as "m:ss" or "h:mm:ss"; before the start, "-m:ss". */
export function clock(seconds: number): string {
  const sign = seconds < 0 ? '-' : '';
  const whole = Math.floor(Math.abs(seconds) + 1e-9);
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = String(whole % 60).padStart(2, '0');
  return h > 0 ? `${sign}${h}:${String(m).padStart(2, '0')}:${s}` : `${sign}${m}:${s}`;
}

/**
 * Where the recording starts in the test: it covers the last `recording_seconds`, so the offset is
 * the test's length (or the recording's) less the recording's; 0 until a recording is loaded.
 */
export function recordingOffset(report: Pick<BugReport, 'recording_seconds' | 'total_seconds'>, loaded: boolean, loadedLength?: number | null): number {
  if (!loaded) return 0;
  const recording = report.recording_seconds ?? loadedLength ?? 0;
  const total = report.total_seconds ?? loadedLength ?? recording;
  return Math.max(0, total - recording);
}

export interface Marker {
  /** Seconds from the recording's start. */
  at: number;
  kind: 'step' | 'error' | 'call';
  bad: boolean;
  label: string;
}

/** Markers on the time line: steps (not page openings), console errors and failed calls inside the recording. */
export function markers(report: BugReport, offset: number, length: number): Marker[] {
  const inside = (at: number) => at - offset >= 0 && at - offset <= length;
  const out: Marker[] = [];
  for (const s of report.steps) if (s.kind !== 'open' && inside(s.at)) out.push({ at: s.at - offset, kind: 'step', bad: false, label: `${stepWord(s.kind)}: ${s.what}` });
  for (const c of report.console) if (c.level === 'error' && inside(c.at)) out.push({ at: c.at - offset, kind: 'error', bad: true, label: c.text });
  for (const n of report.network) if (n.failed && inside(n.at)) out.push({ at: n.at - offset, kind: 'call', bad: true, label: `${n.method} ${n.url}` });
  return out.sort((a, b) => a.at - b.at);
}

export type DataTab = 'steps' | 'console' | 'calls' | 'page';

export function firstTab(report: BugReport): DataTab {
  if (report.network.some((c) => c.failed)) return 'calls';
  if (report.console.some((c) => c.level === 'error')) return 'console';
  return 'steps';
}

export const shownSteps = (steps: readonly BugStep[]): number => steps.filter((s) => s.kind !== 'open').length;

const LEVEL_WORDS: Record<string, string> = { error: 'Error', warning: 'Warning', log: 'Log' };
export const levelWord = (level: string): string => LEVEL_WORDS[level] ?? level;

export function consoleEmpty(lines: readonly ConsoleLine[], errorsOnly: boolean): string {
  return errorsOnly && lines.length > 0 ? 'No errors.' : 'Nothing was logged, or the console was not sent.';
}

/** An address as the Calls tab shows it: path and query on the page's own origin, else without its scheme. */
export function callAddress(url: string, pageUrl: string): string {
  try {
    const address = new URL(url, pageUrl || undefined);
    const page = pageUrl ? new URL(pageUrl) : null;
    if (page && address.origin === page.origin) return `${address.pathname}${address.search}`;
  } catch {
    // Not an address the browser reads: shown as sent, less any scheme.
  }
  return withoutScheme(url);
}

export const withoutScheme = (url: string): string => url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '');

export const statusText = (status: number | null): string => (status === null ? 'None' : String(status));
export const statusBad = (status: number | null): boolean => status === null || status >= 400;

/**
 * For each call, how many milliseconds after the previous call with the same method and address it
 * was sent, when that is under a second and it is not a GET (a repeated GET is normal); else null.
 */
export function sentTwice(calls: readonly BugCall[]): (number | null)[] {
  const last = new Map<string, number>();
  return calls.map((call) => {
    const key = `${call.method.toUpperCase()} ${call.url}`;
    const before = last.get(key);
    last.set(key, call.at);
    if (call.method.toUpperCase() === 'GET' || before === undefined) return null;
    const gap = call.at - before;
    return gap >= 0 && gap < 1 ? Math.round(gap * 1000) : null;
  });
}

export function callsEmpty(filter: 'all' | 'failed' | 'twice'): string {
  return filter === 'twice' ? 'No call was sent twice.' : filter === 'failed' ? 'No call failed.' : 'No calls were sent with this report.';
}

/** What an unfolded call shows under "Sent" and "Came back". */
export function callBodies(call: BugCall): { sent: string; cameBack: string; kept: boolean } {
  if (!call.failed) return { sent: call.sent ?? 'Kept only for calls that failed', cameBack: call.came_back ?? 'Kept only for calls that failed', kept: false };
  return {
    sent: call.sent ?? 'Nothing, or nothing that could be read',
    cameBack: call.came_back ?? (call.status === null ? 'No answer' : 'Nothing that could be read'),
    kept: true,
  };
}

export function recordingText(report: Pick<BugReport, 'has_recording' | 'recording_seconds' | 'total_seconds'>): string {
  if (!report.has_recording || report.recording_seconds === null) return 'Not sent';
  const length = clock(report.recording_seconds);
  if (report.total_seconds !== null && report.total_seconds > report.recording_seconds) return `The last ${length} of ${clock(report.total_seconds)}`;
  return `All ${length}`;
}

export function maskedText(count: number): string {
  if (count <= 0) return 'Nothing needed masking';
  return `${count} ${count === 1 ? 'value' : 'values'} that looked like a password, token or cookie`;
}

/** The browser as the side panel shows it: its first two parts. */
export function browserShort(browser: string | null): string {
  if (!browser) return 'Not sent';
  return browser.split(', ').slice(0, 2).join(', ');
}
