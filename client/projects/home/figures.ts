// The four figures at the top of a project's Home: what waits on the reader, what runs, what was
// finished this week and how many bot runs started today.
import type { InboxAnswer } from '../../core/api/types.ts';
import { plural } from '../../core/format/words.ts';
import { startOfWeek, weekdayFromMonday } from '../../core/format/time.ts';
import { isActive, isLive, isWorking, itemState, itemTimes, type SessionListItem } from '../../agents/sessions/model/index.ts';

interface ProjectRef {
  id?: string;
  key?: string;
}

function inProject(entry: unknown, project: { id: string; key: string }): boolean {
  if (!entry || typeof entry !== 'object') return false;
  const ref = (entry as { project?: ProjectRef | null }).project;
  if (!ref) return false;
  return ref.id !== undefined ? ref.id === project.id : ref.key === project.key;
}

/**
 * Asks waiting on the reader in this project: tasks blocked on them, permission and secret asks, and
 * memory lines suggested for review. Null when the inbox was not read.
 */
export function waitingInProject(inbox: InboxAnswer | null, project: { id: string; key: string }): number | null {
  if (!inbox) return null;
  const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
  const blocked = list(inbox.items).filter(
    (i) => inProject(i, project) && (i as { reason?: string }).reason === 'blocked_on_you',
  ).length;
  const permissions = list(inbox.permissions).filter((p) => inProject(p, project)).length;
  const secrets = list(inbox.secrets).filter((s) => inProject(s, project)).length;
  const memory = list(inbox.memory)
    .filter((m) => inProject(m, project))
    .reduce<number>((sum, m) => {
      const count = (m as { count?: unknown }).count;
      return sum + (typeof count === 'number' && count > 0 ? count : 1);
    }, 0);
  return blocked + permissions + secrets + memory;
}

export interface WaitingFigure {
  value: number;
  unit: string;
  /** Drawn stronger when something waits. */
  lit: boolean;
}

export function waitingFigure(count: number): WaitingFigure {
  return { value: count, unit: plural(count, 'ask'), lit: count > 0 };
}

export const MAX_BEADS = 7;

export interface RunningFigure {
  /** Starting or running sessions. */
  value: number;
  /** "of <n>": sessions neither ended nor failed. */
  of: string;
  /** Up to seven beads, one per live session, filled for the active ones. */
  beads: boolean[];
}

export function runningFigure(items: readonly SessionListItem[]): RunningFigure {
  const states = items.map(itemState);
  const value = states.filter(isWorking).length;
  const live = states.filter(isLive);
  const active = live.filter(isActive).length;
  const count = Math.min(MAX_BEADS, live.length);
  return { value, of: `of ${live.length}`, beads: Array.from({ length: count }, (_, i) => i < active) };
}

export interface FinishedFigure {
  value: number;
  /** Monday to Sunday, lit for the days of this week with a completion. */
  ticks: boolean[];
}

/** Completed tasks whose last change is at or after Monday 00:00 local time. */
export function finishedThisWeek(completedAt: readonly string[], now: number): FinishedFigure {
  const monday = startOfWeek(new Date(now)).getTime();
  const ticks = Array.from({ length: 7 }, () => false);
  let value = 0;
  for (const text of completedAt) {
    const at = Date.parse(text);
    if (Number.isNaN(at) || at < monday) continue;
    value++;
    ticks[weekdayFromMonday(new Date(at))] = true;
  }
  return { value, ticks };
}

function localMidnight(now: number): number {
  const d = new Date(now);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** Bot sessions created since local midnight. */
export function botRunsToday(items: readonly SessionListItem[], now: number): number {
  const midnight = localMidnight(now);
  return items.filter((i) => i.visibility === 'open' && !!i.session.bot && Date.parse(itemTimes(i).created_at) >= midnight).length;
}
