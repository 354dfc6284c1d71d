// A conversation's detail as the server answers it, parsed into typed messages and cards.
import type { Person } from '../../../core/api/types.ts';
import { parseMute, parsePerson, type Mute } from './conversation-list.ts';

export interface DirectFile {
  id: string;
  name: string;
  size: number;
  content_type: string;
}

export interface Reaction {
  emoji: string;
  people: Person[];
}

interface Where {
  project_key: string;
  project_name: string;
}

export interface TaskCard extends Where {
  kind: 'task';
  id: string;
  number: number;
  key: string;
  title: string;
  state: string;
  made: boolean;
  made_by: Person | null;
  holder: Person | null;
  running_on: string | null;
}

export interface ThreadCard extends Where {
  kind: 'thread';
  id: string;
  title: string;
  made: boolean;
  made_by: Person | null;
  started_by: Person | null;
  last_reply_at: string | null;
  replies: number;
}

export interface SessionCard extends Where {
  kind: 'session';
  id: string;
  title: string;
  agent: string;
  agent_name: string | null;
  owner: Person | null;
  state: string;
  machine: string | null;
  audience: string;
}

export interface ClosedCard {
  kind: 'closed';
  of: 'task' | 'thread' | 'session';
  sender_owns: boolean;
}

export type Card = TaskCard | ThreadCard | SessionCard | ClosedCard;

export interface Quoted {
  id: string;
  author: Person | null;
  body: string;
  deleted: boolean;
}

export interface DirectMessage {
  id: string;
  seq: number;
  author: Person | null;
  body: string;
  files: DirectFile[];
  cards: Card[];
  reactions: Reaction[];
  reply_to: Quoted | null;
  edited_at: string | null;
  deleted: boolean;
  created_at: string;
}

export interface ConversationDetailModel {
  id: string;
  last_seq: number;
  with: Person | null;
  messages: DirectMessage[];
  read_seq: number;
  muted: Mute | null;
}

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown, fallback = ''): string => (typeof v === 'string' ? v : fallback);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const list = <T>(v: unknown, parse: (x: unknown) => T | null): T[] =>
  Array.isArray(v) ? v.flatMap((x) => {
    const p = parse(x);
    return p ? [p] : [];
  }) : [];
const where = (r: Row): Where => ({ project_key: str(r.project_key), project_name: str(r.project_name) });
const ofKinds = ['task', 'thread', 'session'] as const;

export function parseCard(v: unknown): Card | null {
  if (!isRow(v)) return null;
  switch (v.kind) {
    case 'task':
      return {
        kind: 'task', id: str(v.id), number: num(v.number), key: str(v.key), title: str(v.title), state: str(v.state), ...where(v),
        made: v.made === true, made_by: parsePerson(v.made_by), holder: parsePerson(v.holder), running_on: typeof v.running_on === 'string' ? v.running_on : null,
      };
    case 'thread':
      return {
        kind: 'thread', id: str(v.id), title: str(v.title), ...where(v), made: v.made === true, made_by: parsePerson(v.made_by),
        started_by: parsePerson(v.started_by), last_reply_at: typeof v.last_reply_at === 'string' ? v.last_reply_at : null, replies: num(v.replies),
      };
    case 'session':
      return {
        kind: 'session', id: str(v.id), title: str(v.title), agent: str(v.agent), agent_name: typeof v.agent_name === 'string' ? v.agent_name : null,
        owner: parsePerson(v.owner), state: str(v.state), machine: typeof v.machine === 'string' ? v.machine : null, audience: str(v.audience), ...where(v),
      };
    case 'closed':
      return { kind: 'closed', of: ofKinds.find((k) => k === v.of) ?? 'task', sender_owns: v.sender_owns === true };
    default:
      return null;
  }
}

function parseFile(v: unknown): DirectFile | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  return { id: v.id, name: str(v.name, 'file'), size: num(v.size), content_type: str(v.content_type, 'application/octet-stream') };
}

function parseReaction(v: unknown): Reaction | null {
  if (!isRow(v) || typeof v.emoji !== 'string') return null;
  return { emoji: v.emoji, people: list(v.people, parsePerson) };
}

function parseQuoted(v: unknown): Quoted | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  const body = str(v.body);
  return { id: v.id, author: parsePerson(v.author), body, deleted: v.deleted === true };
}

export function parseMessage(v: unknown): DirectMessage | null {
  if (!isRow(v) || typeof v.id !== 'string') return null;
  return {
    id: v.id,
    seq: num(v.seq),
    author: parsePerson(v.author),
    body: str(v.body),
    files: list(v.files, parseFile),
    cards: list(v.cards, parseCard),
    reactions: list(v.reactions, parseReaction),
    reply_to: parseQuoted(v.reply_to),
    edited_at: typeof v.edited_at === 'string' ? v.edited_at : null,
    deleted: v.deleted === true,
    created_at: str(v.created_at),
  };
}

export function parseDetail(answer: unknown): ConversationDetailModel | null {
  if (!isRow(answer) || !isRow(answer.conversation) || typeof answer.conversation.id !== 'string') return null;
  const c = answer.conversation;
  return {
    id: c.id as string,
    last_seq: num(c.last_seq),
    with: parsePerson(c.with),
    messages: list(answer.messages, parseMessage).sort((a, b) => a.seq - b.seq),
    read_seq: num(answer.read_seq),
    muted: parseMute(answer.muted),
  };
}

export const isPicture = (f: DirectFile): boolean => f.content_type.startsWith('image/');
