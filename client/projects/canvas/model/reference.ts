// Canvas records read from the server's loose answers into typed ones.

export type ReferenceKind = 'page' | 'selection' | 'post' | 'video';

export interface PersonRef {
  id: string;
  display_name: string;
}

export interface Reference {
  id: string;
  kind: ReferenceKind;
  url: string;
  title: string;
  site: string;
  author: string | null;
  author_handle: string | null;
  author_avatar: string | null;
  body: string;
  note: string;
  media: { kind: 'picture' | 'video'; url: string }[];
  length_seconds: number | null;
  at_seconds: number | null;
  chapter: string | null;
  sent_by: PersonRef | null;
  added_on_canvas: boolean;
  shared_at: string | null;
  task: { number: number; key: string; title: string } | null;
  comments: number;
  created_at: string;
}

export interface ReferenceComment {
  id: string;
  author: PersonRef | null;
  body: string;
  created_at: string;
}

export interface ActivityItem {
  seq: number;
  kind: string;
  title: string;
  added: boolean;
  task_key: string | null;
  actor: PersonRef | null;
  created_at: string;
}

/** A task as the Canvas needs it: its frame header. */
export interface CanvasTask {
  number: number;
  key: string;
  title: string;
  state: string;
}

export interface CanvasReport {
  id: string;
  title: string;
  task_number: number;
  author: PersonRef | null;
  posted_at: string;
}

export interface CanvasDecision {
  id: string;
  text: string;
  task_number: number;
  created_at: string;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const strOrNull = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const listOf = (answer: unknown, key: string): Obj[] => {
  const list = isObj(answer) ? answer[key] : answer;
  return Array.isArray(list) ? list.filter(isObj) : [];
};

const KINDS: readonly ReferenceKind[] = ['page', 'selection', 'post', 'video'];

export function parsePerson(v: unknown): PersonRef | null {
  if (!isObj(v) || typeof v.id !== 'string') return null;
  return { id: v.id, display_name: str(v.display_name) };
}

export function parseReference(v: Obj): Reference | null {
  if (typeof v.id !== 'string') return null;
  const kind = KINDS.includes(v.kind as ReferenceKind) ? (v.kind as ReferenceKind) : 'page';
  const task = isObj(v.task) && typeof v.task.number === 'number' ? { number: v.task.number, key: str(v.task.key), title: str(v.task.title) } : null;
  return {
    id: v.id,
    kind,
    url: str(v.url),
    title: str(v.title),
    site: str(v.site),
    author: strOrNull(v.author),
    author_handle: strOrNull(v.author_handle),
    author_avatar: strOrNull(v.author_avatar),
    body: str(v.body),
    note: str(v.note),
    media: (Array.isArray(v.media) ? v.media : [])
      .filter(isObj)
      .filter((m) => typeof m.url === 'string')
      .map((m) => ({ kind: m.kind === 'video' ? ('video' as const) : ('picture' as const), url: str(m.url) })),
    length_seconds: num(v.length_seconds),
    at_seconds: num(v.at_seconds),
    chapter: strOrNull(v.chapter),
    sent_by: parsePerson(v.sent_by),
    added_on_canvas: v.added_on_canvas === true,
    shared_at: strOrNull(v.shared_at),
    task,
    comments: num(v.comments) ?? 0,
    created_at: str(v.created_at),
  };
}

export function parseReferences(answer: unknown): Reference[] {
  return listOf(answer, 'references').flatMap((r) => parseReference(r) ?? []);
}

export function parseComments(answer: unknown): ReferenceComment[] {
  return listOf(answer, 'comments').flatMap((c) =>
    typeof c.id === 'string' ? [{ id: c.id, author: parsePerson(c.author), body: str(c.body), created_at: str(c.created_at) }] : [],
  );
}

export function parseActivity(answer: unknown): ActivityItem[] {
  return listOf(answer, 'items').map((i) => ({
    seq: num(i.seq) ?? 0,
    kind: str(i.kind),
    title: str(i.title),
    added: i.added === true,
    task_key: strOrNull(i.task_key),
    actor: parsePerson(i.actor),
    created_at: str(i.created_at),
  }));
}

export function parseTasks(answer: unknown): CanvasTask[] {
  return listOf(answer, 'tasks').flatMap((t) =>
    typeof t.number === 'number' ? [{ number: t.number, key: str(t.key), title: str(t.title), state: str(t.state) }] : [],
  );
}

const taskNumberOf = (v: Obj): number | null => num(v.task_number) ?? (isObj(v.task) ? num(v.task.number) : null);

export function parseReports(answer: unknown): CanvasReport[] {
  return listOf(answer, 'reports').flatMap((r) => {
    const n = taskNumberOf(r);
    return typeof r.id === 'string' && n !== null ? [{ id: r.id, title: str(r.title), task_number: n, author: parsePerson(r.author), posted_at: str(r.posted_at) }] : [];
  });
}

export function parseDecisions(answer: unknown): CanvasDecision[] {
  return listOf(answer, 'decisions').flatMap((d) => {
    const n = taskNumberOf(d);
    return typeof d.id === 'string' && n !== null ? [{ id: d.id, text: str(d.text), task_number: n, created_at: str(d.created_at) || str(d.at) }] : [];
  });
}
