// The review as the server answers it, typed; threads built from comments; who wrote what.
import { counted } from '../../../core/format/words.ts';

export interface Who {
  id: string;
  display_name: string;
}

export interface ReviewComment {
  id: string;
  parent_id: string | null;
  path: string;
  line: number;
  start_line: number;
  /** The commented lines' text when it was written. */
  anchor: string[];
  body: string;
  author: Who | null;
  agent: string | null;
  agent_name: string | null;
  created_at: string;
  resolved_at: string | null;
  resolved_by: Who | null;
  waiting: boolean;
}

export interface Review {
  comments: ReviewComment[];
  viewed: string[];
  may_ask: boolean;
}

export interface Thread {
  root: ReviewComment;
  replies: ReviewComment[];
}

type Loose = Record<string, unknown>;
const str = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const who = (v: unknown): Who | null => {
  const o = v as Loose | null;
  return o && typeof o === 'object' && typeof o.id === 'string' ? { id: o.id, display_name: str(o.display_name) ?? '' } : null;
};

function readComment(v: unknown): ReviewComment | null {
  const c = v as Loose | null;
  if (!c || typeof c !== 'object' || typeof c.id !== 'string' || typeof c.path !== 'string' || typeof c.line !== 'number') return null;
  return {
    id: c.id,
    parent_id: str(c.parent_id),
    path: c.path,
    line: c.line,
    start_line: typeof c.start_line === 'number' && c.start_line <= c.line ? c.start_line : c.line,
    anchor: Array.isArray(c.anchor) ? c.anchor.map((l) => String(l)) : [],
    body: str(c.body) ?? '',
    author: who(c.author),
    agent: str(c.agent),
    agent_name: str(c.agent_name),
    created_at: str(c.created_at) ?? '',
    resolved_at: str(c.resolved_at),
    resolved_by: who(c.resolved_by),
    waiting: c.waiting === true,
  };
}

export function readReview(v: unknown): Review {
  const r = (v ?? {}) as Loose;
  return {
    comments: (Array.isArray(r.comments) ? r.comments : []).map(readComment).filter((c): c is ReviewComment => c !== null),
    viewed: Array.isArray(r.viewed) ? r.viewed.filter((p): p is string => typeof p === 'string') : [],
    may_ask: r.may_ask === true,
  };
}

/** First comments with their replies in order; replies to an unknown comment are dropped. */
export function threadsOf(comments: readonly ReviewComment[]): Thread[] {
  const threads = new Map<string, Thread>();
  for (const c of comments) if (c.parent_id === null) threads.set(c.id, { root: c, replies: [] });
  for (const c of comments) if (c.parent_id !== null) threads.get(c.parent_id)?.replies.push(c);
  return [...threads.values()];
}

export const isOpen = (t: Thread): boolean => t.root.resolved_at === null;

/** True when the body addresses the agent: an at sign at the start or after white space, then a non-blank. */
export function asksAgent(body: string, mayAsk: boolean): boolean {
  return mayAsk && /(^|\s)@\S/.test(body);
}

export function openCommentsText(open: number): string {
  return open === 0 ? 'No open comment' : `${counted(open, 'open comment')}`;
}

const first = (name: string) => name.trim().split(/\s/)[0] ?? '';

/** The writer of a comment: the agent's name, else the person's first name, else "Someone". */
export function writerOf(c: ReviewComment, agentName: string): string {
  if (c.agent) return c.agent_name || agentName;
  return (c.author && first(c.author.display_name)) || 'Someone';
}

export function resolvedSummary(t: Thread): string {
  const by = (t.root.resolved_by && first(t.root.resolved_by.display_name)) || 'someone';
  return `Resolved by ${by} · ${counted(t.replies.length + 1, 'comment')}: ${t.root.body}`;
}

export const commentBoxHint = (line: number, mayAsk: boolean, to = line): string => {
  const where = to > line ? `lines ${line}–${to}` : `line ${line}`;
  return mayAsk ? `Comment on ${where}, or @ the agent to change it` : `Comment on ${where}`;
};

export const replyHint = (mayAsk: boolean): string => (mayAsk ? 'Reply, or @ the agent to change it' : 'Reply');

/** Splits a body into plain text and `code` spans. */
export function codeSpans(body: string): { code: boolean; text: string }[] {
  const parts: { code: boolean; text: string }[] = [];
  const re = /`([^`\n]+)`/g;
  let at = 0;
  for (let m = re.exec(body); m; m = re.exec(body)) {
    if (m.index > at) parts.push({ code: false, text: body.slice(at, m.index) });
    parts.push({ code: true, text: m[1] });
    at = m.index + m[0].length;
  }
  if (at < body.length) parts.push({ code: false, text: body.slice(at) });
  return parts;
}
