// Rules about projects that several collaboration screens share: statuses, colours, keys, and how a
// folder turns into a name.
import type { Project, ProjectStatus } from '../../core/api/types.ts';
import { monthDay } from '../../core/format/time.ts';

export type WorkingStatus = Exclude<ProjectStatus, 'draft'>;
export type StatusIcon = 'load' | 'pause' | 'check' | 'box' | 'pencil';

export interface StatusInfo {
  word: string;
  icon: StatusIcon;
  note: string;
  /** What the history says someone did when they set this status. */
  activity: string;
}

export const STATUS_INFO: Readonly<Record<ProjectStatus, StatusInfo>> = {
  in_progress: { word: 'In progress', icon: 'load', note: 'Dore goes on and bots run', activity: 'set it in progress' },
  paused: { word: 'Paused', icon: 'pause', note: 'Bots stop starting. Everything stays as it is', activity: 'paused it' },
  completed: {
    word: 'Completed',
    icon: 'check',
    note: 'No new sessions or bots. The record stays, and it can be opened again',
    activity: 'marked it completed',
  },
  archived: { word: 'Archived', icon: 'box', note: 'Out of the lists, and read only', activity: 'archived it' },
  draft: { word: 'Draft', icon: 'pencil', note: 'Still being composed. Only you see it', activity: 'drafted it' },
};

/** The four working statuses, in their order; a draft is never offered as a choice. */
export const WORKING_STATUSES: readonly WorkingStatus[] = ['in_progress', 'paused', 'completed', 'archived'];

/** A status the client does not know reads as in progress. */
export function statusOf(status: string | null | undefined): ProjectStatus {
  return status !== null && status !== undefined && status in STATUS_INFO ? (status as ProjectStatus) : 'in_progress';
}

export function statusWord(status: string | null | undefined): string {
  return STATUS_INFO[statusOf(status)].word;
}

/** "In progress", "Paused since Mar 4", "Completed Mar 4". */
export function statusLine(project: Pick<Project, 'status' | 'status_changed_at'>): string {
  const status = statusOf(project.status);
  const word = STATUS_INFO[status].word;
  const at = project.status_changed_at ? monthDay(project.status_changed_at) : '';
  if (!at || status === 'in_progress') return word;
  return status === 'paused' ? `Paused since ${at}` : `${word} ${at}`;
}

export const PROJECT_SWATCHES = ['#ff6a3d', '#3e63dd', '#10b39e', '#8e4ec6', '#f2a516', '#e5484d', '#5c606b'] as const;

/** The colour a new project gets: the swatch at the count of projects before it, wrapping round. */
export function swatchFor(count: number): string {
  const n = PROJECT_SWATCHES.length;
  return PROJECT_SWATCHES[((Math.trunc(count) % n) + n) % n];
}

export const KEY_MAX = 6;

/** What the key field keeps of typed text: letters and digits, upper-cased, at most six. */
export function cleanKey(text: string): string {
  return text.replace(/[^A-Za-z0-9]/g, '').slice(0, KEY_MAX).toUpperCase();
}

/** The key a name suggests: none for no word, three letters of one word, initials of up to four. */
export function suggestKey(name: string): string {
  const words = name.split(/[^A-Za-z0-9]+/).filter(Boolean);
  if (words.length === 0) return '';
  if (words.length === 1) return words[0].slice(0, 3).toUpperCase();
  return words
    .slice(0, 4)
    .map((w) => w[0])
    .join('')
    .toUpperCase();
}

/** A folder's home shown as "~": "/home/ana/shop" reads "~/shop". */
export function shortHome(folder: string): string {
  return folder.replace(/^\/(?:home|Users)\/[^/]+(?=\/|$)/, '~');
}

/**
 * The name a folder suggests: its last segment with runs of "-", "_" and "." made one blank. The new
 * project dialog upper-cases the first letter; the first run capitalises every word.
 */
export function nameFromFolder(folder: string, capitalise: 'first' | 'every' = 'first'): string {
  const last = folder.replace(/[\\/]+$/, '').split(/[\\/]/).pop() ?? '';
  const words = last.replace(/[-_.]+/g, ' ').trim();
  const up = (w: string) => w.charAt(0).toUpperCase() + w.slice(1);
  return capitalise === 'every' ? words.split(' ').map(up).join(' ') : up(words);
}
