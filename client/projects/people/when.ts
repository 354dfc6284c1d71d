// Times as the people screens show them, always in the reader's own time zone.
const DAY = 86_400_000;

const startOfDay = (ms: number) => {
  const d = new Date(ms);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
};

export const timeOfDay = (ms: number) =>
  new Date(ms).toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
export const weekday = (ms: number, style: 'long' | 'short') => new Date(ms).toLocaleDateString('en-US', { weekday: style });
/** "Mar 4". */
export const monthDay = (ms: number) => new Date(ms).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
/** "March 4". */
export const longMonthDay = (ms: number) => new Date(ms).toLocaleDateString('en-US', { month: 'long', day: 'numeric' });
/** "4 Mar": the day number, a blank and the abbreviated month. */
export const dayMonth = (ms: number) => {
  const d = new Date(ms);
  return `${d.getDate()} ${d.toLocaleDateString('en-US', { month: 'short' })}`;
};

/** Whole days between the calendar days of two times (0 for the same day). */
export const daysBetween = (earlier: number, later: number) => Math.round((startOfDay(later) - startOfDay(earlier)) / DAY);

/** The time of day when today, else the short weekday within a week, else the short date. */
export function shortWhen(at: string, now: number): string {
  const ms = Date.parse(at);
  const days = daysBetween(ms, now);
  if (days <= 0) return timeOfDay(ms);
  if (days < 7) return weekday(ms, 'short');
  return monthDay(ms);
}
