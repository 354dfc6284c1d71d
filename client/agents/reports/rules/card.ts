// The report card in a session: its pill, the task and changes lines, what posting sends and the
// line after posting.
import { clockTime, counted, monthDay } from '../../../core/format/index.ts';
import type { ReportCheck } from './model.ts';

export const CHANGELOG_WORDS: Record<string, { word: string; tone: string }> = {
  added: { word: 'Added', tone: 'green' },
  changed: { word: 'Changed', tone: 'blue' },
  fixed: { word: 'Fixed', tone: 'amber' },
};

export const TITLE_MAX = 200;
export const SUMMARY_MAX = 20_000;
export const LINE_MAX = 500;

export const reportPill = (posted: boolean, editing: boolean): string => (posted ? 'Posted' : editing ? 'Editing' : 'Not posted yet');

/** "<key> · <title>" with what posting does to it. */
export function taskLine(task: { key: string; title: string }, posted: boolean, completed: boolean): string {
  const base = `${task.key} · ${task.title}`;
  if (!posted) return `${base}, posting finishes it`;
  return completed ? `${base}, finished` : base;
}

/** "No files changed", or the count with its lines. */
export function changesLine(files: readonly { added: number; removed: number }[]): { count: string; added: string | null; removed: string | null } {
  if (files.length === 0) return { count: 'No files changed', added: null, removed: null };
  const added = files.reduce((n, f) => n + f.added, 0);
  const removed = files.reduce((n, f) => n + f.removed, 0);
  return { count: counted(files.length, 'file'), added: `+${added}`, removed: `−${removed}` };
}

export interface Edit {
  title: string;
  summary: string;
  kind: string;
  line: string;
}

/** Saving an edit needs a title and a summary; it stays on this page until posted. */
export const editSavable = (edit: Edit): boolean => edit.title.trim() !== '' && edit.summary.trim() !== '';

/** The body of postReport: the (edited) title and summary, the trimmed line or null, the draft's checks. */
export function postBody(edit: Edit, checks: unknown): { title: string; summary: string; changelog: { kind: string; text: string } | null; checks: unknown[] } {
  const line = edit.line.trim();
  return {
    title: edit.title.trim(),
    summary: edit.summary,
    changelog: line ? { kind: edit.kind, text: line } : null,
    checks: Array.isArray(checks) ? (checks as ReportCheck[]) : [],
  };
}

const sameDay = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** "<author> posted it to <project> today at <time>." (or "on <day month> at <time>."), plus the task. */
export function postedLine(input: { author: string | null; project: string; postedAt: string | null; now: number; taskKey: string | null; completed: boolean }): string {
  let line: string;
  if (input.author && input.postedAt) {
    const at = new Date(input.postedAt);
    const when = sameDay(at, new Date(input.now)) ? `today at ${clockTime(at)}` : `on ${monthDay(at)} at ${clockTime(at)}`;
    line = `${input.author} posted it to ${input.project} ${when}.`;
  } else {
    line = `Posted to ${input.project}.`;
  }
  if (input.taskKey && input.completed) line += ` ${input.taskKey} is finished.`;
  return line;
}
