// Rules of the History page: ranges, kinds, which events show, day and week grouping, the chart
// and marking found words. Pure, so they are tested as tables.
import type { EventEnvelope } from '../../../core/api/types.ts';
import { clockTime, dayHeading, firstName, startOfWeek } from '../../../core/format/index.ts';
import type { ChangelogEntry, Decision } from './read.ts';

export const KINDS = [
  ['Tasks', 'task'],
  ['Threads', 'thread'],
  ['Sessions', 'session'],
  ['Reports', 'report'],
  ['Decisions', 'decision'],
  ['Memory', 'memory'],
  ['Changelog', 'changelog'],
  ['Canvas', 'reference'],
  ['Bots', 'bot'],
  ['Secrets', 'secret'],
] as const;
export type KindLabel = (typeof KINDS)[number][0];

const familyOf = (kind: string) => kind.split('.')[0];
const QUIET_STATES = new Set(['starting', 'running', 'waiting_on_you', 'idle']);

/** Progress and busy-state session events are noise unless Sessions is chosen. */
export function isQuietSessionEvent(e: Pick<EventEnvelope, 'kind' | 'payload'>): boolean {
  if (e.kind === 'session.progress') return true;
  return e.kind === 'session.state_changed' && QUIET_STATES.has(String((e.payload as Record<string, unknown>).state ?? ''));
}

export type RangeChoice = 'last7' | 'today' | 'week' | 'month' | 'any' | 'custom';
export interface Range {
  choice: RangeChoice;
  /** For a range of one's own: local days, both inclusive. */
  from?: Date;
  to?: Date;
}

/** The range's start (inclusive) and end (exclusive) in ms; null for no bound. */
export function rangeBounds(range: Range, now: Date = new Date()): { from: number | null; to: number | null } {
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  switch (range.choice) {
    case 'today':
      return { from: midnight.getTime(), to: null };
    case 'week':
      return { from: startOfWeek(now).getTime(), to: null };
    case 'month':
      return { from: new Date(now.getFullYear(), now.getMonth(), 1).getTime(), to: null };
    case 'any':
      return { from: null, to: null };
    case 'custom': {
      const a = range.from ?? midnight;
      const b = range.to ?? a;
      const [lo, hi] = a <= b ? [a, b] : [b, a];
      return { from: lo.getTime(), to: new Date(hi.getFullYear(), hi.getMonth(), hi.getDate() + 1).getTime() };
    }
    default:
      return { from: new Date(midnight.getFullYear(), midnight.getMonth(), midnight.getDate() - 6).getTime(), to: null };
  }
}

export function rangeLabel(range: Range): string {
  const short = (d: Date) => d.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
  switch (range.choice) {
    case 'today':
      return 'Today';
    case 'week':
      return 'This week';
    case 'month':
      return 'This month';
    case 'any':
      return 'Any time';
    case 'custom':
      return range.from && range.to ? `${short(range.from <= range.to ? range.from : range.to)} – ${short(range.from <= range.to ? range.to : range.from)}` : 'Pick days';
    default:
      return 'Last 7 days';
  }
}

export const inRange = (iso: string, b: { from: number | null; to: number | null }): boolean => {
  const at = Date.parse(iso);
  return (b.from === null || at >= b.from) && (b.to === null || at < b.to);
};

export interface ActivityFilter {
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  kinds: ReadonlySet<KindLabel>;
}

/** The events the Activity view shows, newest first. */
export function visibleEvents(events: readonly EventEnvelope[], f: ActivityFilter): EventEnvelope[] {
  const families = new Set(KINDS.filter(([label]) => f.kinds.has(label)).map(([, family]) => family as string));
  const sessions = f.kinds.has('Sessions');
  return events.filter(
    (e) =>
      inRange(e.created_at, f.bounds) &&
      (f.personId === null || e.actor?.id === f.personId) &&
      (families.size === 0 || families.has(familyOf(e.kind))) &&
      (sessions || !isQuietSessionEvent(e)),
  );
}

/** Consecutive events of one local day under its heading ("Today", "Yesterday", the weekday and date). */
export function groupByDay<T extends { created_at: string }>(items: readonly T[], now: Date = new Date()): { heading: string; items: T[] }[] {
  const out: { heading: string; items: T[]; key: string }[] = [];
  for (const item of items) {
    const d = new Date(item.created_at);
    const key = `${d.getFullYear()}-${d.getMonth()}-${d.getDate()}`;
    const last = out[out.length - 1];
    if (last && last.key === key) last.items.push(item);
    else out.push({ key, heading: dayHeading(d, now), items: [item] });
  }
  return out.map(({ heading, items }) => ({ heading, items }));
}

/** Whether the page should load older events by itself: only while the oldest is still inside the window. */
export function wantsOlder(oldest: string | null, range: Range, hasMore: boolean, now: Date = new Date()): boolean {
  if (!hasMore || oldest === null || range.choice === 'any') return false;
  const from = rangeBounds(range, now).from;
  return from !== null && Date.parse(oldest) >= from;
}

export interface ChartDay {
  label: string;
  tasks: number;
  decisions: number;
  memory: number;
  other: number;
}

/** The last 7 days, oldest first, and how many events one row of dots stands for. */
export function chartDays(events: readonly EventEnvelope[], now: Date = new Date()): { days: ChartDay[]; perRow: number } {
  const days: ChartDay[] = [];
  const starts: number[] = [];
  for (let i = 6; i >= 0; i--) {
    const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() - i);
    starts.push(d.getTime());
    days.push({ label: d.toLocaleDateString('en-US', { weekday: 'short' }), tasks: 0, decisions: 0, memory: 0, other: 0 });
  }
  const end = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
  for (const e of events) {
    const at = Date.parse(e.created_at);
    if (at < starts[0] || at >= end || isQuietSessionEvent(e)) continue;
    let i = 6;
    while (i > 0 && at < starts[i]) i--;
    const day = days[i];
    if (e.kind === 'task.completed') day.tasks++;
    else if (e.kind === 'decision.recorded') day.decisions++;
    else if (e.kind === 'memory.accepted') day.memory++;
    else day.other++;
  }
  const busiest = Math.max(0, ...days.map((d) => d.tasks + d.decisions + d.memory + d.other));
  return { days, perRow: Math.max(1, Math.ceil(busiest / 14)) };
}

export interface ChangelogWeek {
  heading: string;
  inProgress: boolean;
  versions: string[];
  summary: string;
  entries: ChangelogEntry[];
}

/** Entries by week (weeks start on Monday), newest week first. */
export function changelogWeeks(entries: readonly ChangelogEntry[], now: Date = new Date()): ChangelogWeek[] {
  const thisWeek = startOfWeek(now).getTime();
  const weeks = new Map<number, ChangelogEntry[]>();
  for (const e of [...entries].sort((a, b) => b.created_at.localeCompare(a.created_at))) {
    const start = startOfWeek(new Date(e.created_at)).getTime();
    weeks.set(start, [...(weeks.get(start) ?? []), e]);
  }
  return [...weeks.entries()]
    .sort((a, b) => b[0] - a[0])
    .map(([start, list]) => {
      const reports = new Set(list.map((e) => e.report_id).filter(Boolean)).size;
      const isThis = start === thisWeek;
      return {
        heading: isThis ? 'This week' : `Week of ${new Date(start).toLocaleDateString('en-GB', { day: 'numeric', month: 'long' })}`,
        inProgress: isThis && list.some((e) => e.version === null),
        versions: [...new Set(list.map((e) => e.version).filter((v): v is string => v !== null))],
        summary: reports > 0 ? `from ${reports} ${reports === 1 ? 'report' : 'reports'}` : `${list.length} ${list.length === 1 ? 'line' : 'lines'}`,
        entries: list,
      };
    });
}

/** "<name> saved it from a session", "recorded it" (from Discuss) or "wrote it", then when. */
export function decisionLine(d: Decision, meId: string, now: Date = new Date()): string {
  const name = !d.made_by ? 'Someone' : d.made_by.id === meId ? 'You' : firstName(d.made_by.display_name);
  const verb = d.source === 'session' ? 'saved it from a session' : d.source === 'thread' ? 'recorded it' : 'wrote it';
  const at = new Date(d.created_at);
  const today = at.toDateString() === now.toDateString();
  const when = today ? `today ${clockTime(at)}` : at.toLocaleDateString('en-GB', { day: 'numeric', month: 'short' });
  return `${name} ${verb} · ${when}`;
}

/** The words of a search as lower-case terms. */
export const searchTerms = (words: string): string[] =>
  words
    .toLowerCase()
    .split(/[^\p{L}\p{N}'-]+/u)
    .filter((w) => w.length > 0);

/** Text cut where the found words start (the last one matched as a prefix), for marking. */
export function markFound(text: string, terms: readonly string[]): { text: string; found: boolean }[] {
  if (terms.length === 0 || !text) return [{ text, found: false }];
  const escaped = [...terms].sort((a, b) => b.length - a.length).map((t) => t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  const re = new RegExp(`(?<![\\p{L}\\p{N}])(${escaped.join('|')})[\\p{L}\\p{N}]*`, 'giu');
  const out: { text: string; found: boolean }[] = [];
  let last = 0;
  for (const m of text.matchAll(re)) {
    if (m.index > last) out.push({ text: text.slice(last, m.index), found: false });
    out.push({ text: m[0], found: true });
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push({ text: text.slice(last), found: false });
  return out;
}
