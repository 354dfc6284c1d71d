// Times and dates as every view shows them: en-US formats, weeks starting on Monday.

const LOCALE = 'en-US';
const MINUTE = 60;
const HOUR_MINUTES = 60;
const DAY_MINUTES = 1440;
const WEEK_MINUTES = 10080;

const shortDateFormat = new Intl.DateTimeFormat(LOCALE, { month: 'short', day: 'numeric', year: 'numeric' });
const monthDayFormat = new Intl.DateTimeFormat(LOCALE, { month: 'short', day: 'numeric' });
const shortWeekdayFormat = new Intl.DateTimeFormat(LOCALE, { weekday: 'short' });
const headingFormat = new Intl.DateTimeFormat(LOCALE, { weekday: 'long', month: 'long', day: 'numeric' });

export type TimeInput = string | number | Date;

function toMillis(time: TimeInput): number {
  if (time instanceof Date) return time.getTime();
  if (typeof time === 'number') return time;
  return Date.parse(time);
}

function nowMillis(now: TimeInput | undefined): number {
  return now === undefined ? Date.now() : toMillis(now);
}

/** "just now", "N min ago", "N h ago", "yesterday", "N days ago", else "Jan 5, 2026". */
export function relativeTime(time: TimeInput, now?: TimeInput): string {
  const at = toMillis(time);
  if (Number.isNaN(at)) return '';
  const seconds = Math.max(0, Math.round((nowMillis(now) - at) / 1000));
  if (seconds < 45) return 'just now';
  const minutes = Math.round(seconds / MINUTE);
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.round(minutes / HOUR_MINUTES);
  if (hours < 24) return `${hours} h ago`;
  const days = Math.round(hours / 24);
  if (days === 1) return 'yesterday';
  if (days < 7) return `${days} days ago`;
  return shortDateFormat.format(at);
}

/** "now", "Nm", "Nh", the short weekday within a week, else "Jan 5". */
export function compactTime(time: TimeInput, now?: TimeInput): string {
  const at = toMillis(time);
  if (Number.isNaN(at)) return '';
  const minutes = Math.max(0, Math.round((nowMillis(now) - at) / 60000));
  if (minutes < 1) return 'now';
  if (minutes < HOUR_MINUTES) return `${minutes}m`;
  if (minutes < DAY_MINUTES) return `${Math.round(minutes / HOUR_MINUTES)}h`;
  if (minutes < WEEK_MINUTES) return shortWeekdayFormat.format(at);
  return monthDayFormat.format(at);
}

/** Hour and minutes, 12-hour with AM or PM: "3:05 PM". */
export function clockTime(time: TimeInput): string {
  const at = toMillis(time);
  if (Number.isNaN(at)) return '';
  const date = new Date(at);
  const hour = date.getHours();
  const minutes = String(date.getMinutes()).padStart(2, '0');
  return `${hour % 12 || 12}:${minutes} ${hour < 12 ? 'AM' : 'PM'}`;
}

/** Hour of day (taken modulo 24) as "12 AM" .. "11 PM". */
export function hourLabel(hour: number): string {
  const h = ((Math.trunc(hour) % 24) + 24) % 24;
  return `${h % 12 || 12} ${h < 12 ? 'AM' : 'PM'}`;
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** By local calendar day: "Today", "Yesterday", else "Monday, January 5". */
export function dayHeading(time: TimeInput, now?: TimeInput): string {
  const at = toMillis(time);
  if (Number.isNaN(at)) return '';
  const date = new Date(at);
  const today = new Date(nowMillis(now));
  if (sameDay(date, today)) return 'Today';
  const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
  if (sameDay(date, yesterday)) return 'Yesterday';
  return headingFormat.format(date);
}

/** Abbreviated month and day: "Jan 5". */
export function monthDay(time: TimeInput): string {
  const at = toMillis(time);
  return Number.isNaN(at) ? '' : monthDayFormat.format(at);
}

/** Short month, day and year: "Jan 5, 2026". */
export function shortDate(time: TimeInput): string {
  const at = toMillis(time);
  return Number.isNaN(at) ? '' : shortDateFormat.format(at);
}

/** Day of the week counted from Monday: Monday 0 .. Sunday 6. */
export function weekdayFromMonday(date: Date): number {
  return (date.getDay() + 6) % 7;
}

/** Local midnight of the Monday that starts the week of `date`. */
export function startOfWeek(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() - weekdayFromMonday(date));
}

/** A local calendar day written year, month and day: "2026-01-05". */
export function localDay(date: Date): string {
  const y = String(date.getFullYear()).padStart(4, '0');
  const m = String(date.getMonth() + 1).padStart(2, '0');
  const d = String(date.getDate()).padStart(2, '0');
  return `${y}-${m}-${d}`;
}

/** Local midnight of a "YYYY-MM-DD" day, or nothing when the text is not such a day. */
export function parseLocalDay(text: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return null;
  const [y, m, d] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(y, m - 1, d);
  return date.getFullYear() === y && date.getMonth() === m - 1 && date.getDate() === d ? date : null;
}
