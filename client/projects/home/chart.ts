// "What agents finished": one column of dots per day, reports posted as finished and sessions that
// failed that day, scaled so the busiest day fits.
import { counted } from '../../core/format/words.ts';
import { localDay } from '../../core/format/time.ts';

export type ChartRange = 'week' | 'month';

export const CHART_ROWS = 24;
export const RANGE_DAYS: Record<ChartRange, number> = { week: 7, month: 30 };
export const RANGE_WIDTH: Record<ChartRange, number> = { week: 7, month: 2 };

export interface ChartColumn {
  /** Local day, "YYYY-MM-DD". */
  day: string;
  label: string;
  finished: number;
  failed: number;
  /** Dots drawn: failed ones fill from the bottom, then finished ones. */
  failedDots: number;
  finishedDots: number;
  tip: string;
}

export interface Chart {
  columns: ChartColumn[];
  /** Dots in one column. */
  capacity: number;
  /** Dots per real count: 1 unless the busiest day did not fit. */
  scale: number;
  footer: string;
  width: number;
}

const shortWeekday = new Intl.DateTimeFormat('en-US', { weekday: 'short' });
const longDay = new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric' });

function countByDay(times: readonly string[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const text of times) {
    const at = Date.parse(text);
    if (Number.isNaN(at)) continue;
    const day = localDay(new Date(at));
    counts.set(day, (counts.get(day) ?? 0) + 1);
  }
  return counts;
}

export function chartTip(date: Date, finished: number, failed: number): string {
  return `${longDay.format(date)}: ${counted(finished, 'report')}, ${failed} failed`;
}

/**
 * @param reportsAt when each report was posted
 * @param failedAt the last change of each session now in state `failed`
 */
export function finishedChart(range: ChartRange, reportsAt: readonly string[], failedAt: readonly string[], now: number): Chart {
  const days = RANGE_DAYS[range];
  const width = RANGE_WIDTH[range];
  const capacity = CHART_ROWS * width;
  const reports = countByDay(reportsAt);
  const failures = countByDay(failedAt);
  const today = new Date(now);
  const raw = Array.from({ length: days }, (_, i) => {
    const date = new Date(today.getFullYear(), today.getMonth(), today.getDate() - (days - 1 - i));
    const day = localDay(date);
    return { date, day, finished: reports.get(day) ?? 0, failed: failures.get(day) ?? 0 };
  });
  const busiest = Math.max(0, ...raw.map((r) => r.finished + r.failed));
  const scale = busiest > capacity ? capacity / busiest : 1;
  const dots = (n: number) => (n === 0 ? 0 : Math.max(1, Math.round(n * scale)));
  const columns = raw.map((r, i) => {
    const failedDots = Math.min(capacity, dots(r.failed));
    const finishedDots = Math.min(capacity - failedDots, dots(r.finished));
    const last = i === days - 1;
    const label = range === 'week' ? shortWeekday.format(r.date) : r.date.getDate() % 5 === 0 || last ? String(r.date.getDate()) : '';
    return { day: r.day, label, finished: r.finished, failed: r.failed, failedDots, finishedDots, tip: chartTip(r.date, r.finished, r.failed) };
  });
  const total = raw.reduce((sum, r) => sum + r.finished, 0);
  const footer = `${counted(total, 'report')} ${range === 'week' ? 'this week' : 'in 30 days'}`;
  return { columns, capacity, scale, footer, width };
}

/** "<n> session(s) wait(s) on you", or null when none does. */
export function waitingSessionsText(count: number): string | null {
  if (count <= 0) return null;
  return `${counted(count, 'session')} ${count === 1 ? 'waits' : 'wait'} on you`;
}
