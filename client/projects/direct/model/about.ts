// The About panel's lists: what the person works on, their sessions the reader may open, and what
// came out of the conversation.
import { compactTime, dayHeading } from '../../../core/format/index.ts';
import type { Card, DirectFile, DirectMessage, TaskCard, ThreadCard } from './messages.ts';

type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const idOf = (v: unknown): string | null => (isRow(v) && typeof v.id === 'string' ? v.id : null);
const rows = (answer: unknown, field: string): Row[] => {
  const list = isRow(answer) ? answer[field] : answer;
  return Array.isArray(list) ? list.filter(isRow) : [];
};

export interface HeldTask {
  key: string;
  number: number;
  title: string;
  state: string;
  project_key: string;
}

/** The person's tasks that are claimed or blocked by them, in one project's task list. */
export function heldTasks(answer: unknown, personId: string, projectKey: string): HeldTask[] {
  return rows(answer, 'tasks')
    .filter((t) => idOf(t.holder) === personId && (t.state === 'claimed' || t.state === 'blocked'))
    .map((t) => ({ key: String(t.key ?? ''), number: Number(t.number) || 0, title: String(t.title ?? ''), state: String(t.state), project_key: projectKey }));
}

export interface OpenSession {
  id: string;
  title: string;
  state: string;
  reach: 'whole project' | 'shared with you';
  project_key: string;
}

const ENDED = new Set(['ended', 'failed']);

/** Their sessions that have not ended, as the reader's list of the project gives them. */
export function openSessions(answer: unknown, personId: string, readerId: string, projectKey: string): OpenSession[] {
  return rows(answer, 'sessions')
    .filter((s) => idOf(s.owner) === personId && !ENDED.has(String(s.state)))
    .filter((s) => s.audience === 'project' || (s.audience === 'people' && Array.isArray(s.shared_with) && s.shared_with.some((p) => idOf(p) === readerId)))
    .map((s) => ({
      id: String(s.id),
      title: String(s.title ?? ''),
      state: String(s.state),
      reach: s.audience === 'project' ? ('whole project' as const) : ('shared with you' as const),
      project_key: projectKey,
    }));
}

export type CameOut = { kind: 'card'; card: TaskCard | ThreadCard; at: string; messageId: string } | { kind: 'file'; file: DirectFile; at: string; messageId: string };

const made = (c: Card): c is TaskCard | ThreadCard => (c.kind === 'task' || c.kind === 'thread') && c.made;

/** Task and thread cards made from its messages, and its files, newest first. */
export function cameOut(messages: readonly DirectMessage[]): CameOut[] {
  const out: CameOut[] = [];
  for (const m of messages) {
    if (m.deleted) continue;
    for (const c of m.cards) if (made(c)) out.push({ kind: 'card', card: c, at: m.created_at, messageId: m.id });
    for (const f of m.files) out.push({ kind: 'file', file: f, at: m.created_at, messageId: m.id });
  }
  return out.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
}

/** "today", "yesterday" or the compact time. */
export function cameOutWhen(at: string, now: number): string {
  const day = dayHeading(at, now);
  if (day === 'Today') return 'today';
  if (day === 'Yesterday') return 'yesterday';
  return compactTime(at, now);
}
