// The thread family of the event describer: Discuss threads started, replied to, resolved, reopened
// and reacted to.
import { firstName } from '../../core/format/people.ts';
import type { EventDescription } from './describe-project-event.ts';

const TEXT_MAX = 140;
const CHIP_MAX = 40;

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');

function oneLine(text: string, max: number): string {
  const t = text.replace(/\s+/g, ' ').trim();
  return t.length > max ? `${t.slice(0, max)}…` : t;
}

/** The message text as a sentence quotes it; "a deleted message" when gone. */
function messageText(payload: Row): string {
  const m = isRow(payload.message) ? payload.message : null;
  const body = m ? str(m.body) : '';
  return body.trim() ? oneLine(body, TEXT_MAX) : 'a deleted message';
}

function titleOf(payload: Row): string {
  const title = str(payload.title) || (isRow(payload.thread) ? str(payload.thread.title) : '');
  return title.trim() ? oneLine(title, TEXT_MAX) : 'A deleted thread';
}

/** Who wrote the message when it was not the actor: a bot's name, or "<agent> for <first name>". */
function writer(payload: Row, agentName: (id: string) => string): string | null {
  const m = isRow(payload.message) ? payload.message : null;
  if (!m) return null;
  if (isRow(m.bot)) return str(m.bot.display_name) || str(m.bot.name) || null;
  const agent = str(m.agent);
  if (agent) {
    const owner = isRow(m.author) ? firstName(str(m.author.display_name)) : '';
    const name = str(m.agent_name) || agentName(agent);
    return owner ? `${name} for ${owner}` : name;
  }
  return null;
}

function taskOf(payload: Row): { number: number; key: string } | undefined {
  if (typeof payload.task_number === 'number' && typeof payload.task_key === 'string') return { number: payload.task_number, key: payload.task_key };
  const t = payload.task;
  if (isRow(t) && typeof t.number === 'number' && typeof t.key === 'string') return { number: t.number, key: t.key };
  return undefined;
}

const stop = (text: string) => (/[.?!…]$/.test(text) ? text : `${text}.`);

/** A thread event in a sentence, or null for kinds of other families. */
export function describeThreadEvent(kind: string, payload: Row, agentName: (id: string) => string = (id) => id): EventDescription | null {
  if (!kind.startsWith('thread.')) return null;
  const title = titleOf(payload);
  let text: string;
  switch (kind) {
    case 'thread.started': {
      const m = isRow(payload.message) ? str(payload.message.body).trim() : '';
      text = `started a thread: ${m ? oneLine(m, TEXT_MAX) : title}`;
      break;
    }
    case 'thread.replied':
      text = `replied: ${messageText(payload)}`;
      break;
    case 'thread.resolved':
      text = `resolved ${title}.`;
      break;
    case 'thread.reopened':
      text = `reopened ${title}.`;
      break;
    case 'thread.reacted': {
      const m = isRow(payload.message) ? str(payload.message.body).trim() : '';
      text = `reacted to a message: ${m ? oneLine(m, TEXT_MAX) : title}`;
      break;
    }
    default:
      text = `changed ${title}.`;
  }
  const chipTitle = str(payload.title).trim();
  const chip = chipTitle ? oneLine(chipTitle, CHIP_MAX) : 'A deleted thread';
  const by = kind === 'thread.started' || kind === 'thread.replied' ? writer(payload, agentName) : null;
  const task = taskOf(payload);
  return {
    text: by ? stop(`${by} ${text}`) : stop(text),
    chip,
    ...(by ? { bare: true as const } : {}),
    ...(task ? { task } : {}),
  };
}
