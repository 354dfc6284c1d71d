// Due dates: the texts lists and the page show, and the day choices of the due-date picker. Days are
// local calendar days written YYYY-MM-DD.
import { localDay, parseLocalDay } from '../../../core/format/time.ts';
import { leaseText } from './lease.ts';
import type { Task } from './task.ts';

const LOCALE = 'en-US';
const shortDate = new Intl.DateTimeFormat(LOCALE, { month: 'short', day: 'numeric' });
const shortWeekday = new Intl.DateTimeFormat(LOCALE, { weekday: 'short' });
const fullDate = new Intl.DateTimeFormat(LOCALE, { weekday: 'long', month: 'long', day: 'numeric' });
const footerDate = new Intl.DateTimeFormat(LOCALE, { weekday: 'short', month: 'short', day: 'numeric' });
const monthTitle = new Intl.DateTimeFormat(LOCALE, { month: 'long', year: 'numeric' });

const startOfDay = (date: Date): Date => new Date(date.getFullYear(), date.getMonth(), date.getDate());

/** Whole local days from today to the day (negative when it has passed); null for a malformed day. */
export function daysUntil(day: string, now: number): number | null {
  const due = parseLocalDay(day);
  if (!due) return null;
  const today = startOfDay(new Date(now));
  // Rounded: a day across a clock change is 23 or 25 hours long.
  return Math.round((due.getTime() - today.getTime()) / 86_400_000);
}

export interface DueText {
  text: string;
  late: boolean;
  tip: string;
}

/** The day written in full: "Saturday, January 3". */
export function dueFull(day: string): string {
  const date = parseLocalDay(day);
  return date ? fullDate.format(date) : day;
}

/** The short due text of lists and cards. */
export function dueText(day: string, now: number): DueText | null {
  const date = parseLocalDay(day);
  const days = daysUntil(day, now);
  if (!date || days === null) return null;
  if (days < 0) return { text: shortDate.format(date), late: true, tip: 'Past its due date' };
  const tip = `Due ${fullDate.format(date)}`;
  if (days === 0) return { text: 'Today', late: false, tip };
  if (days === 1) return { text: 'Tomorrow', late: false, tip };
  if (days <= 6) return { text: shortWeekday.format(date), late: false, tip };
  if (days <= 13) return { text: 'Next week', late: false, tip };
  return { text: shortDate.format(date), late: false, tip };
}

/** What a list or card shows in the due place: a claimed task's lease text, else its due text. */
export function dueOrLease(task: Pick<Task, 'state' | 'due_on' | 'lease_expires_at'>, now: number): DueText | null {
  if (!task.due_on) return null;
  const lease = leaseText(task, now);
  if (lease !== null) return { text: lease, late: false, tip: '' };
  return dueText(task.due_on, now);
}

/** The page's distance: "1 day late", "<n> days late", "today", "tomorrow", "in <n> days". */
export function dueDistance(day: string, now: number): { text: string; late: boolean } | null {
  const days = daysUntil(day, now);
  if (days === null) return null;
  if (days < 0) return { text: days === -1 ? '1 day late' : `${-days} days late`, late: true };
  if (days === 0) return { text: 'today', late: false };
  if (days === 1) return { text: 'tomorrow', late: false };
  return { text: `in ${days} days`, late: false };
}

/** The picker's footer: "Due Wed, Jan 7" or "No date picked". */
export function dueFooter(day: string | null): string {
  const date = day ? parseLocalDay(day) : null;
  return date ? `Due ${footerDate.format(date)}` : 'No date picked';
}

export interface QuickDay {
  label: 'Today' | 'Tomorrow' | 'Friday' | 'Next week';
  day: string;
}

/** The picker's quick choices: today, tomorrow, the coming Friday (a week ahead on a Friday), the coming Monday. */
export function quickDays(now: number): QuickDay[] {
  const today = startOfDay(new Date(now));
  const plus = (n: number) => localDay(new Date(today.getFullYear(), today.getMonth(), today.getDate() + n));
  const weekday = today.getDay(); // Sunday 0 .. Saturday 6
  const toFriday = (5 - weekday + 7) % 7 || 7;
  const toMonday = (1 - weekday + 7) % 7 || 7;
  return [
    { label: 'Today', day: plus(0) },
    { label: 'Tomorrow', day: plus(1) },
    { label: 'Friday', day: plus(toFriday) },
    { label: 'Next week', day: plus(toMonday) },
  ];
}

export interface GridDay {
  day: string;
  date: number;
  inMonth: boolean;
  past: boolean;
  today: boolean;
}

/** "January 2027" */
export function monthName(year: number, month: number): string {
  return monthTitle.format(new Date(year, month, 1));
}

/** Six weeks from the Monday on or before the 1st of the month (month 0..11). */
export function monthGrid(year: number, month: number, now: number): GridDay[][] {
  const first = new Date(year, month, 1);
  const offset = (first.getDay() + 6) % 7;
  const todayText = localDay(new Date(now));
  const weeks: GridDay[][] = [];
  for (let w = 0; w < 6; w++) {
    const week: GridDay[] = [];
    for (let d = 0; d < 7; d++) {
      const date = new Date(year, month, 1 - offset + w * 7 + d);
      const day = localDay(date);
      week.push({ day, date: date.getDate(), inMonth: date.getMonth() === month, past: day < todayText, today: day === todayText });
    }
    weeks.push(week);
  }
  return weeks;
}

/** The month (year, 0..11) `delta` months from the given one. */
export function shiftMonth(year: number, month: number, delta: number): { year: number; month: number } {
  const date = new Date(year, month + delta, 1);
  return { year: date.getFullYear(), month: date.getMonth() };
}
