// A message as the message views read it: Discuss messages, and direct messages, which carry the same
// fields for what the kit draws.
import { firstName } from '../../core/format/people.ts';

export interface Person {
  id: string;
  display_name: string;
}

export interface Reaction {
  emoji: string;
  people: Person[];
}

export interface Quote {
  id: string | null;
  author: Person | null;
  body: string | null;
}

export interface Message {
  id: string;
  thread_id: string;
  seq: number;
  author: Person | null;
  /** The agent that wrote it for its owner (the author). */
  agent: string | null;
  bot: { id: string | null; display_name: string } | null;
  body: string;
  mentions: Person[];
  reactions: Reaction[];
  reply_to: Quote | null;
  edited_at: string | null;
  created_at: string;
}

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const strOrNull = (v: unknown): string | null => (typeof v === 'string' ? v : null);

export function parsePerson(v: unknown): Person | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  return { id: v.id, display_name: str(v.display_name) };
}

export function parsePeople(v: unknown): Person[] {
  return Array.isArray(v) ? v.map(parsePerson).filter((p): p is Person => p !== null) : [];
}

export function parseReactions(v: unknown): Reaction[] {
  if (!Array.isArray(v)) return [];
  return v.filter(isRow).flatMap((r) => (typeof r.emoji === 'string' && r.emoji ? [{ emoji: r.emoji, people: parsePeople(r.people) }] : []));
}

export function parseMessage(v: unknown): Message | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  const bot = isRow(v.bot) ? { id: strOrNull(v.bot.id), display_name: str(v.bot.display_name) || str(v.bot.name) } : null;
  const quote = isRow(v.reply_to) ? { id: strOrNull(v.reply_to.id), author: parsePerson(v.reply_to.author), body: strOrNull(v.reply_to.body) } : null;
  return {
    id: v.id,
    thread_id: str(v.thread_id),
    seq: typeof v.seq === 'number' ? v.seq : 0,
    author: parsePerson(v.author),
    agent: strOrNull(v.agent) || null,
    bot,
    body: str(v.body),
    mentions: parsePeople(v.mentions),
    reactions: parseReactions(v.reactions),
    reply_to: quote,
    edited_at: strOrNull(v.edited_at),
    created_at: str(v.created_at),
  };
}

export function parseMessages(v: unknown): Message[] {
  return Array.isArray(v) ? v.map(parseMessage).filter((m): m is Message => m !== null) : [];
}

export interface MessageName {
  name: string;
  /** "bot" for a bot's message. */
  pill: 'bot' | null;
  /** "your agent" or "<first name>'s agent" for an agent's message. */
  note: string | null;
}

/** Who a message shows as written by. */
export function messageName(
  m: Pick<Message, 'author' | 'agent' | 'bot'>,
  readerId: string | null,
  agentName: (id: string) => string,
): MessageName {
  if (m.bot) return { name: m.bot.display_name || 'Bot', pill: 'bot', note: null };
  if (m.agent) {
    const mine = m.author !== null && m.author.id === readerId;
    const owner = m.author ? `${firstName(m.author.display_name)}'s agent` : null;
    return { name: agentName(m.agent), pill: null, note: mine ? 'your agent' : owner };
  }
  if (!m.author) return { name: 'Someone', pill: null, note: null };
  if (m.author.id === readerId) return { name: 'you', pill: null, note: null };
  return { name: firstName(m.author.display_name), pill: null, note: null };
}

/** The name of a quoted author: "You", the first name, or "Someone". */
export function quotedName(author: Person | null, readerId: string | null): string {
  if (!author) return 'Someone';
  return author.id === readerId ? 'You' : firstName(author.display_name);
}

/** Reader's own message a person wrote (not an agent), which they may edit. */
export function mayEdit(m: Pick<Message, 'author' | 'agent' | 'bot'>, readerId: string | null): boolean {
  return readerId !== null && m.author?.id === readerId && !m.agent && !m.bot;
}

export function mayDelete(m: Pick<Message, 'author' | 'bot'>, readerId: string | null): boolean {
  return readerId !== null && m.author?.id === readerId && !m.bot;
}

const listed = (names: string[]): string =>
  names.length <= 1 ? (names[0] ?? '') : `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;

/** The tip of a reaction chip: "<names, you for the reader> reacted with <emoji>". */
export function reactionTip(r: Reaction, readerId: string | null): string {
  const names = r.people.map((p) => (p.id === readerId ? 'you' : firstName(p.display_name) || 'Someone'));
  const text = listed(names);
  return `${text.charAt(0).toUpperCase()}${text.slice(1)} reacted with ${r.emoji}`;
}

export function reacted(r: Reaction | undefined, readerId: string | null): boolean {
  return !!r && readerId !== null && r.people.some((p) => p.id === readerId);
}

/** A reaction adds (`on` true) unless the reader already reacted with that emoji. */
export function reactionOn(reactions: readonly Reaction[], emoji: string, readerId: string | null): boolean {
  return !reacted(reactions.find((r) => r.emoji === emoji), readerId);
}
