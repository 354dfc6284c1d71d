// What the conversation view says: card lines, mute choices, the box's words, dialog prefills.
import { clockTime, dayHeading, firstName, relativeTime } from '../../../core/format/index.ts';
import type { Person } from '../../../core/api/types.ts';
import { isMutedNow, type Mute } from './conversation-list.ts';
import type { Card } from './messages.ts';

const who = (p: Person | null, readerId: string): string => (p && p.id === readerId ? 'You' : firstName(p?.display_name) || 'Someone');

const SESSION_STATES: Record<string, string> = {
  starting: 'Starting',
  running: 'Working',
  waiting: 'Waiting',
  idle: 'Idle',
  offline: 'Offline',
  ended: 'Ended',
  failed: 'Failed',
};

export interface CardText {
  title: string;
  line: string;
  /** The pill: a task's state, a session's state word; none for threads. */
  pill: string | null;
  count?: string;
}

export function cardText(card: Card, readerId: string, now: number): CardText {
  switch (card.kind) {
    case 'task': {
      const whose = card.made
        ? `${who(card.made_by, readerId)} made it from this message`
        : card.holder
          ? `${who(card.holder, readerId)} ${card.holder.id === readerId ? 'hold' : 'holds'} it`
          : 'Nobody has claimed it';
      const where = card.running_on ? ` · a session is running on ${card.running_on}` : ` · in ${card.project_name}`;
      return { title: `${card.key} ${card.title}`, line: whose + where, pill: card.state };
    }
    case 'thread': {
      const line = card.made
        ? `${who(card.made_by, readerId)} started it from this message`
        : card.started_by
          ? `${who(card.started_by, readerId)} started it in ${card.project_name}`
          : `A thread in ${card.project_name}`;
      const last = !card.made && card.last_reply_at ? ` · last reply ${relativeTime(card.last_reply_at, now)}` : '';
      return { title: card.title, line: line + last, pill: null, count: card.replies === 1 ? '1 reply' : `${card.replies} replies` };
    }
    case 'session': {
      const agent = card.agent_name ?? card.agent;
      const place = [card.machine, card.audience === 'project' ? 'whole project' : card.audience === 'people' ? 'shared with you' : null].filter(Boolean).join(' and ');
      const line = `${who(card.owner, readerId)} with ${agent} · ${place || `in ${card.project_name}`}`;
      const pill =
        card.state === 'waiting_on_you' ? `Waiting on ${card.owner?.id === readerId ? 'you' : firstName(card.owner?.display_name) || 'someone'}` : (SESSION_STATES[card.state] ?? 'Idle');
      return { title: card.title, line, pill };
    }
    case 'closed':
      return { title: `A ${card.of} you cannot open`, line: '', pill: null };
  }
}

/** The extra line of a closed session card its sender owns. */
export function closedShareLine(card: Card, sender: Person | null): string | null {
  return card.kind === 'closed' && card.of === 'session' && card.sender_owns && sender ? `${firstName(sender.display_name)} can share it with you` : null;
}

// Mute

export type MuteChoice = 'off' | 'hour' | 'tomorrow' | 'always';

export function muteChoice(muted: Mute | null, now: number): MuteChoice {
  if (!isMutedNow(muted, now)) return 'off';
  if (!muted || muted.until === null) return 'always';
  return Date.parse(muted.until) - now <= 75 * 60_000 ? 'hour' : 'tomorrow';
}

/** 08:00 local time on the day after now. */
export function tomorrowMorning(now: number): Date {
  const d = new Date(now);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1, 8, 0, 0, 0);
}

export function muteBody(choice: MuteChoice, now: number): { mute: 'off' | 'always' } | { mute: 'until'; until: string } {
  if (choice === 'off') return { mute: 'off' };
  if (choice === 'always') return { mute: 'always' };
  const until = choice === 'hour' ? new Date(now + 3600_000) : tomorrowMorning(now);
  return { mute: 'until', until: until.toISOString() };
}

export function muteTip(muted: Mute | null, now: number): string {
  if (!isMutedNow(muted, now)) return 'Mute this conversation';
  if (!muted || muted.until === null) return 'Muted until you turn it back on';
  const end = new Date(Date.parse(muted.until));
  const today = new Date(now);
  const days = Math.round(
    (new Date(end.getFullYear(), end.getMonth(), end.getDate()).getTime() - new Date(today.getFullYear(), today.getMonth(), today.getDate()).getTime()) / 86_400_000,
  );
  const time = clockTime(end);
  return `Muted until ${days <= 0 ? time : days === 1 ? `tomorrow ${time}` : `${dayHeading(end, now)} ${time}`}`;
}

// The box

export function boxPlaceholder(other: Person | null, replyTo: { author: Person | null } | null, readerId: string): string {
  const name = firstName(other?.display_name) || 'them';
  if (!replyTo) return `Message ${name}`;
  return `Reply to ${replyTo.author?.id === readerId ? 'yourself' : firstName(replyTo.author?.display_name) || 'someone'}`;
}

export function replyingTo(author: Person | null, readerId: string): string {
  return `Replying to ${author?.id === readerId ? 'yourself' : author?.display_name || 'someone'}`;
}

export const quoteAuthor = (author: Person | null, readerId: string): string =>
  author?.id === readerId ? 'You' : author?.display_name || 'Someone';

// Make a task, start a thread

/** A line without leading marks: "#", ">", "*", "-" and blanks. */
const cleanLine = (line: string): string => line.replace(/^[\s#>*-]+/, '').trim();

/** The new task's title (first non-empty line, cleaned, at most 200) and description (the rest). */
export function taskFromMessage(body: string): { title: string; description: string } {
  const lines = body.split('\n');
  const at = lines.findIndex((l) => cleanLine(l) !== '');
  if (at < 0) return { title: '', description: '' };
  return { title: cleanLine(lines[at]).slice(0, 200), description: lines.slice(at + 1).join('\n').trim() };
}

export function threadTitle(body: string, firstFile: string | null): string {
  const line = body.split('\n').map(cleanLine).find((l) => l !== '');
  return (line ?? firstFile ?? '').slice(0, 120);
}

/** The body of a thread started from a message; the other person's words go in as a quote when allowed. */
export function threadBody(input: { words: string; title: string; quote: { name: string; at: string; body: string } | null; now: number }): string {
  if (!input.quote) return input.words.trim() || input.title;
  const { name, at, body } = input.quote;
  const day = dayHeading(at, input.now);
  const when = `${day === 'Today' ? 'today' : day === 'Yesterday' ? 'yesterday' : day} at ${clockTime(at)}`;
  const quoted = body.split('\n').map((l) => `> ${l}`).join('\n');
  return `${input.words.trim()}\n\n**${name}** wrote, ${when}:\n\n${quoted}`;
}

export function typingLine(names: readonly string[]): string | null {
  return names.length ? `${firstName(names[0])} is typing` : null;
}

export function pictureCount(index: number, total: number): string {
  return total === 1 ? '1 picture in this conversation' : `${index + 1} of ${total} pictures in this conversation`;
}

export function pictureWhen(at: string, now: number): string {
  const day = dayHeading(at, now);
  return `${day === 'Today' ? 'today' : day === 'Yesterday' ? 'yesterday' : day} at ${clockTime(at)}`;
}

/** A quoted body on one line, without the marks Markdown would have drawn. */
export function plainQuote(body: string): string {
  return body
    .replace(/!\[[^\]]*\]\([^)]*\)/g, '')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/(\*\*|__|~~|`)/g, '')
    .replace(/^[\s>#*-]+/gm, '')
    .replace(/\s+/g, ' ')
    .trim();
}
