// The inbox answer read into typed cards, in the order the inbox shows them. Permission, secret and
// pull-request items keep the asks area's own records; the rest are read here.
import type { InboxAnswer } from '../../../core/api/types.ts';
import { parsePermissionItem, parseSecretItem, type PermissionItem, type SecretItem } from '../../../agents/asks/rules/inbox-items.ts';
import { readWatchAsk, type WatchAskItem } from '../../../agents/asks/watch/watch-ask.ts';

type Loose = Record<string, unknown>;
const obj = (v: unknown): Loose | null => (typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Loose) : null);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const list = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);

/** The filter's kinds, in the order the menu lists them. */
export const INBOX_KINDS = ['approvals', 'secrets', 'questions', 'mentions', 'ready', 'record'] as const;
export type InboxKind = (typeof INBOX_KINDS)[number];

export interface ProjectRef {
  id: string;
  key: string;
  name: string;
}

export interface PersonRef {
  id: string;
  display_name: string;
}

export interface InboxTask {
  id: string;
  number: number;
  key: string;
  title: string;
  description: string;
  question: string | null;
  labels: string[];
  holder: PersonRef | null;
  maker: PersonRef | null;
  updatedAt: string;
}

export interface InboxMention {
  messageId: string;
  threadId: string;
  threadTitle: string;
  author: PersonRef | null;
  /** The bot that wrote it, when one did. */
  bot: string | null;
  body: string;
  state: 'new' | 'read' | 'done';
  createdAt: string;
}

export interface MemoryReview {
  count: number;
  tasks: string[];
  newestAt: string;
}

interface CardBase {
  /** Unique among the cards. */
  id: string;
  kind: InboxKind;
  project: ProjectRef | null;
  /** When it came in. */
  at: string;
}

export type InboxCard =
  | (CardBase & { type: 'secret'; item: SecretItem })
  | (CardBase & { type: 'pull'; item: WatchAskItem; title: string; sessionTitle: string })
  | (CardBase & { type: 'permission'; item: PermissionItem })
  | (CardBase & { type: 'blocked'; task: InboxTask })
  | (CardBase & { type: 'memory'; memory: MemoryReview })
  | (CardBase & { type: 'mention'; mention: InboxMention })
  | (CardBase & { type: 'ready'; task: InboxTask });

export type CardType = InboxCard['type'];

/** The order of cards: secret asks first, tasks ready for the reader last. */
export const CARD_ORDER: readonly CardType[] = ['secret', 'pull', 'permission', 'blocked', 'memory', 'mention', 'ready'];

export function readProject(v: unknown): ProjectRef | null {
  const p = obj(v);
  if (!p || typeof p.id !== 'string') return null;
  return { id: p.id, key: str(p.key), name: str(p.name) || str(p.key) };
}

export function readPerson(v: unknown): PersonRef | null {
  const p = obj(v);
  return p && typeof p.id === 'string' ? { id: p.id, display_name: str(p.display_name) } : null;
}

function readTask(v: unknown): InboxTask | null {
  const t = obj(v);
  if (!t || typeof t.number !== 'number') return null;
  return {
    id: str(t.id),
    number: t.number,
    key: str(t.key),
    title: str(t.title),
    description: str(t.description),
    question: str(t.block_reason) || null,
    labels: list(t.labels).flatMap((l) => (typeof obj(l)?.name === 'string' ? [str(obj(l)!.name)] : [])),
    holder: readPerson(t.holder),
    maker: readPerson(t.created_by),
    updatedAt: str(t.updated_at),
  };
}

export function readMention(v: unknown): { mention: InboxMention; project: ProjectRef | null } | null {
  const m = obj(v);
  const message = obj(m?.message);
  if (!m || !message || typeof message.id !== 'string') return null;
  const state = m.state === 'read' || m.state === 'done' ? m.state : 'new';
  return {
    project: readProject(m.project),
    mention: {
      messageId: message.id,
      threadId: str(m.thread_id),
      threadTitle: str(m.thread_title),
      author: readPerson(message.author),
      bot: str(obj(message.bot)?.display_name) || null,
      body: str(message.body),
      state,
      createdAt: str(message.created_at),
    },
  };
}

/** Every card of the answer, in the inbox's order; items that cannot be read are left out. */
export function readInbox(answer: InboxAnswer | null): InboxCard[] {
  if (!answer) return [];
  const cards: InboxCard[] = [];
  for (const v of list(answer.secrets)) {
    const item = parseSecretItem(v);
    if (item) cards.push({ type: 'secret', id: `s:${item.id}`, kind: 'secrets', project: readProject(obj(v)?.project), at: '', item });
  }
  for (const v of list(answer.pulls)) {
    const item = readWatchAsk(v);
    if (item) cards.push({ type: 'pull', id: `w:${item.sessionId}:${item.number}`, kind: 'approvals', project: readProject(obj(v)?.project), at: item.at, item, title: str(obj(v)?.title), sessionTitle: str(obj(v)?.session_title) });
  }
  for (const v of list(answer.permissions)) {
    const item = parsePermissionItem(v);
    if (item) cards.push({ type: 'permission', id: `p:${item.sessionId}:${item.requestId}`, kind: 'approvals', project: readProject(obj(v)?.project), at: item.askedAt, item });
  }
  const tasks = list(answer.items).flatMap((v) => {
    const task = readTask(obj(v)?.task);
    const reason = obj(v)?.reason;
    return task && (reason === 'blocked_on_you' || reason === 'ready_for_you') ? [{ task, reason, project: readProject(obj(v)?.project) }] : [];
  });
  for (const t of tasks) {
    if (t.reason === 'blocked_on_you') cards.push({ type: 'blocked', id: `t:${t.task.id}:blocked`, kind: 'questions', project: t.project, at: t.task.updatedAt, task: t.task });
  }
  for (const v of list(answer.memory)) {
    const m = obj(v);
    const project = readProject(m?.project);
    if (!m || !project) continue;
    const memory = { count: typeof m.count === 'number' ? m.count : 1, tasks: list(m.tasks).filter((k): k is string => typeof k === 'string'), newestAt: str(m.newest_at) };
    cards.push({ type: 'memory', id: `r:${project.id}`, kind: 'record', project, at: memory.newestAt, memory });
  }
  for (const v of list(answer.mentions)) {
    const read = readMention(v);
    if (read && read.mention.state !== 'done') {
      cards.push({ type: 'mention', id: `m:${read.mention.messageId}`, kind: 'mentions', project: read.project, at: read.mention.createdAt, mention: read.mention });
    }
  }
  for (const t of tasks) {
    if (t.reason === 'ready_for_you') cards.push({ type: 'ready', id: `t:${t.task.id}:ready`, kind: 'ready', project: t.project, at: t.task.updatedAt, task: t.task });
  }
  // Secret asks carry their time on the request.
  for (const card of cards) if (card.type === 'secret') card.at = secretAskedAt(answer, card.item.id);
  return cards;
}

function secretAskedAt(answer: InboxAnswer, id: string): string {
  for (const v of list(answer.secrets)) {
    const request = obj(obj(v)?.request);
    if (request?.id === id) return str(request.asked_at);
  }
  return '';
}

/** Cards that count in the rail and the totals: every card but mentions already read. */
export const counts = (card: InboxCard): boolean => card.type !== 'mention' || card.mention.state === 'new';

/** Cards of the "Waiting on you" tab. */
export const waitsOnYou = (card: InboxCard): boolean =>
  card.type === 'secret' || card.type === 'pull' || card.type === 'permission' || card.type === 'blocked' || card.type === 'memory';
