// Rules of the Context page: counts, memory origins and facts, the instructions document and what
// an agent reads. Pure, so they are tested as tables.
import { firstName, shortDate } from '../../../core/format/index.ts';
import type { MemoryEntry, MemorySource, PersonRef } from './read.ts';

/** "1 line", "2 lines", "0 lines". */
export const count = (n: number, one: string, many: string): string => `${n} ${n === 1 ? one : many}`;

/** Times on memory lines: "just now", minutes, hours under 6, "today", "yesterday", else a short date. */
export function memoryTime(iso: string, now: Date = new Date()): string {
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return '';
  const minutes = Math.max(0, Math.floor((now.getTime() - at) / 60_000));
  if (minutes < 2) return 'just now';
  if (minutes < 60) return `${minutes} min ago`;
  if (minutes < 6 * 60) return `${Math.floor(minutes / 60)} h ago`;
  const day = new Date(at);
  const sameDay = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
  if (sameDay(day, now)) return 'today';
  if (sameDay(day, new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1))) return 'yesterday';
  return shortDate(at);
}

/** "you" for the reader, else the first name. */
export const youOr = (p: PersonRef | null, meId: string): string => (!p ? 'someone' : p.id === meId ? 'you' : firstName(p.display_name));
const possessive = (p: PersonRef | null, meId: string): string => (p && p.id === meId ? 'your' : `${youOr(p, meId)}'s`);
const capital = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** Where a suggested line came from, and the page's note when one was sent. */
export function memoryOrigin(m: MemoryEntry, meId: string): { text: string; note: string | null } {
  const name = youOr(m.suggested_by, meId);
  if (m.source === 'browser') {
    const place = m.reference?.site;
    const note = m.reference?.note ? `${capital(possessive(m.suggested_by, meId))} note: ${m.reference.note}` : null;
    return { text: place ? `From a page ${name} sent, ${place}` : `From a page ${name} sent`, note };
  }
  if (m.bot) return { text: m.personal ? `Learned in your talk with ${m.bot.name}` : `Learned in a run of ${m.bot.name}`, note: null };
  if (m.source === 'session' && m.session_id) {
    const whose = possessive(m.suggested_by, meId);
    return { text: m.task ? `From the work on ${m.task.key}, drafted in ${whose} session` : capital(`drafted in ${whose} session`), note: null };
  }
  return { text: `Suggested by ${name}`, note: null };
}

/** The facts of a kept line, joined by " · ". */
export function keptFacts(m: MemoryEntry, meId: string, now: Date = new Date()): string {
  const facts: string[] = [];
  if (m.bot) facts.push(m.personal ? `only for your talks with ${m.bot.name}` : `for ${m.bot.name}`);
  if (m.source === 'hand') facts.push(`added by hand by ${youOr(m.suggested_by, meId)}`);
  else if (m.source === 'thread') facts.push('from Discuss');
  else if (m.source === 'browser') facts.push(m.reference?.site ? `from a page on ${m.reference.site}` : 'from a page');
  else if (m.task) facts.push(`from ${m.task.key}`);
  if (m.source !== 'hand' && m.reviewed_by) facts.push(`accepted by ${youOr(m.reviewed_by, meId)}`);
  facts.push(memoryTime(m.updated_at, now));
  if (m.source === 'session' && !m.bot && !m.task) facts.push('read by every agent');
  return facts.filter(Boolean).join(' · ');
}

export const SOURCE_LABELS: Record<MemorySource, string> = {
  session: 'From sessions',
  thread: 'From Discuss',
  browser: 'From the browser',
  hand: 'Added by hand',
};

export interface MemoryGroups {
  waiting: MemoryEntry[];
  forEveryone: MemoryEntry[];
  forOneBot: MemoryEntry[];
  /** Lines per source, before the filters. */
  bySource: Record<MemorySource, number>;
}

/** The lines in their groups, newest first, after the hidden sources and the search words. */
export function groupMemory(entries: readonly MemoryEntry[], hidden: ReadonlySet<MemorySource>, words: string): MemoryGroups {
  const bySource: Record<MemorySource, number> = { session: 0, thread: 0, browser: 0, hand: 0 };
  const needle = words.trim().toLowerCase();
  const out: MemoryGroups = { waiting: [], forEveryone: [], forOneBot: [], bySource };
  const sorted = [...entries].sort((a, b) => b.updated_at.localeCompare(a.updated_at));
  for (const m of sorted) {
    if (m.state === 'dismissed') continue;
    bySource[m.source]++;
    if (hidden.has(m.source) || (needle && !m.text.toLowerCase().includes(needle))) continue;
    if (m.state === 'suggested') out.waiting.push(m);
    else if (m.bot) out.forOneBot.push(m);
    else out.forEveryone.push(m);
  }
  return out;
}

/** Backtick spans of a line, as code. */
export function codeSpans(text: string): { text: string; code: boolean }[] {
  return text.split(/(`[^`\n]+`)/).filter(Boolean).map((piece) => (/^`[^`]+`$/.test(piece) ? { text: piece.slice(1, -1), code: true } : { text: piece, code: false }));
}

export interface Heading {
  level: number;
  text: string;
}

/**
 * The instructions as a document: the title is the first line when it is a level-1 heading (blank
 * lines before it do not count), else the project's name; the headings outside code fences.
 */
export function instructionsDoc(text: string, projectName: string): { title: string; body: string; headings: Heading[] } {
  const lines = text.split('\n');
  let first = 0;
  while (first < lines.length && lines[first].trim() === '') first++;
  const top = /^#\s+(.+?)\s*#*\s*$/.exec(lines[first] ?? '');
  const title = top ? top[1] : projectName;
  const body = top ? lines.slice(first + 1).join('\n').replace(/^\n+/, '') : text;
  const headings: Heading[] = [];
  let fence: string | null = null;
  for (const line of body.split('\n')) {
    const f = /^\s{0,3}(`{3,}|~{3,})/.exec(line);
    if (f) {
      if (fence === null) fence = f[1][0];
      else if (f[1][0] === fence) fence = null;
      continue;
    }
    if (fence !== null) continue;
    const h = /^(#{1,6})\s+(.+?)\s*#*\s*$/.exec(line);
    if (h) headings.push({ level: h[1].length, text: h[2] });
  }
  return { title, body, headings };
}

export const wordCount = (text: string): number => (text.match(/\S+/g) ?? []).length;

/** The first 5 non-blank lines, headings marked, long lines cut to 50 and "…"; "…" when more follow. */
export function instructionsPreview(text: string): { lines: { text: string; heading: boolean }[]; more: boolean } {
  const all = text.split('\n').filter((l) => l.trim() !== '');
  const lines = all.slice(0, 5).map((l) => {
    const heading = /^#{1,6}\s/.test(l);
    const plain = heading ? l.replace(/^#{1,6}\s+/, '') : l;
    return { text: plain.length > 52 ? `${plain.slice(0, 50)}…` : plain, heading };
  });
  return { lines, more: all.length > 5 };
}

/** The context's word count rounded to hundreds, or the exact count when that rounds to 0. */
export function aboutWords(words: number): string {
  const rounded = Math.round(words / 100) * 100;
  return `About ${rounded === 0 ? words : rounded.toLocaleString('en-US')} words in all.`;
}
