// The mentions view: which mentions show, their order and split, and what a row says.
import { firstName } from '../../../core/format/people.ts';
import { shortDate } from '../../../core/format/time.ts';
import { parseMessage, type Message } from '../../messages/index.ts';

export type MentionState = 'new' | 'read' | 'done';

export interface Mention {
  project: { id: string; key: string; name: string };
  thread_id: string;
  thread_title: string;
  message: Message;
  state: MentionState;
}

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');

export function parseMention(v: unknown): Mention | null {
  if (!isRow(v)) return null;
  const message = parseMessage(v.message);
  if (!message || typeof v.thread_id !== 'string') return null;
  const p = isRow(v.project) ? v.project : {};
  const state = v.state === 'read' || v.state === 'done' ? v.state : 'new';
  return { project: { id: str(p.id), key: str(p.key), name: str(p.name) }, thread_id: v.thread_id, thread_title: str(v.thread_title), message, state };
}

export function parseMentions(v: unknown): Mention[] {
  const list = isRow(v) ? v.mentions : v;
  return Array.isArray(list) ? list.map(parseMention).filter((m): m is Mention => m !== null) : [];
}

const DAY = 86_400_000;

export interface MentionGroups {
  recent: Mention[];
  earlier: Mention[];
}

/** Mentions not done, matching the search over body and thread title, newest first, split in two. */
export function mentionGroups(list: readonly Mention[], search: string, now: number): MentionGroups {
  const q = search.trim().toLowerCase();
  const shown = list
    .filter((m) => m.state !== 'done')
    .filter((m) => !q || m.message.body.toLowerCase().includes(q) || m.thread_title.toLowerCase().includes(q))
    .sort((a, b) => Date.parse(b.message.created_at) - Date.parse(a.message.created_at));
  const recent = shown.filter((m) => m.state === 'new' || now - Date.parse(m.message.created_at) < 2 * DAY);
  const earlier = shown.filter((m) => !recent.includes(m));
  return { recent, earlier };
}

/** The number on the Mentions tab: the reader's mentions in the project that are new. */
export function newMentions(list: readonly Mention[]): number {
  return list.filter((m) => m.state === 'new').length;
}

/** "<bot name|first name>": who mentioned the reader. */
export function mentionerName(m: Mention): string {
  if (m.message.bot) return m.message.bot.display_name || 'A bot';
  return m.message.author ? firstName(m.message.author.display_name) : 'Someone';
}

/** The body as a row shows it: one line, a leading mention of a mentioned person dropped. */
export function mentionSnippet(m: Mention): string {
  let body = m.message.body.replace(/\s+/g, ' ').trim();
  const names = m.message.mentions.map((p) => `@${p.display_name}`).sort((a, b) => b.length - a.length);
  const lead = names.find((n) => body.startsWith(n) && !/[\p{L}\p{N}_]/u.test(body.charAt(n.length)));
  if (lead) body = body.slice(lead.length).replace(/^[\s,:;.-]+/, '');
  return body;
}

/** "<project> · <thread title> · “<body>”". */
export function mentionLine(m: Mention): string {
  return `${m.project.name} · ${m.thread_title || 'A thread'} · “${mentionSnippet(m)}”`;
}

/** "now", "<n>m", "<n>h", "1d", the short weekday within 7 days, else the short date. */
export function mentionTime(at: string, now: number): string {
  const t = Date.parse(at);
  if (Number.isNaN(t)) return '';
  const minutes = Math.max(0, Math.round((now - t) / 60_000));
  if (minutes < 1) return 'now';
  if (minutes < 60) return `${minutes}m`;
  if (minutes < 1440) return `${Math.round(minutes / 60)}h`;
  if (minutes < 2880) return '1d';
  if (minutes < 10080) return new Date(t).toLocaleDateString('en-US', { weekday: 'short' });
  return shortDate(t);
}

/** The mention shown beside the list: the clicked one, else the one of the address's thread, else the first. */
export function pickedMention(shown: readonly Mention[], clicked: string | null, threadId: string | null): Mention | null {
  return shown.find((m) => m.message.id === clicked) ?? shown.find((m) => m.thread_id === threadId) ?? shown[0] ?? null;
}
