// The Canvas: references people collect in a project (pages, parts of pages, posts, videos), each with
// the copy that was kept of it. A reference is its sender's alone until it is shown to the team; only
// what the team sees is told to the project's stream, so a private title never leaves its sender.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { firstName, person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent, eventsOf, lastSeq } from './event-log.ts';
import { allProjects, canOpen, projectById, projectFor } from './projects.ts';
import { newId } from './secrets.ts';
import { keyOf, taskByNumber } from './tasks.ts';
import type { Project } from './types.ts';
import { isWorkspaceAdmin } from './workspaces.ts';

export type ReferenceKind = 'page' | 'selection' | 'post' | 'video';
export const REFERENCE_KINDS: readonly ReferenceKind[] = ['page', 'selection', 'post', 'video'];

export const NOTE_MAX = 2000;
export const COMMENT_MAX = 4000;
export const MEMORY_TEXT_MAX = 2000;

export interface MediaItem {
  kind: 'picture' | 'video';
  url: string;
}

export interface ReferenceRecord {
  id: string;
  project_id: string;
  kind: ReferenceKind;
  url: string;
  title: string;
  site: string;
  author: string | null;
  author_handle: string | null;
  author_avatar: string | null;
  body: string;
  note: string;
  media: MediaItem[];
  length_seconds: number | null;
  at_seconds: number | null;
  chapter: string | null;
  sent_by_id: string;
  added_on_canvas: boolean;
  shared_at: string | null;
  task_number: number | null;
  created_at: string;
}

export interface CommentRecord {
  id: string;
  reference_id: string;
  author_id: string;
  body: string;
  created_at: string;
}

export const canvasDomain = defineDomain({
  name: 'canvas',
  empty: () => ({ references: new Map<string, ReferenceRecord>(), comments: new Map<string, CommentRecord[]>() }),
});

const state = (core: StoreCore) => core.state(canvasDomain);

// ---- Who sees what ----

const seenBy = (r: ReferenceRecord, userId: string) => r.shared_at !== null || r.sent_by_id === userId;

function referenceOr404(core: StoreCore, userId: string, project: Project, referenceId: string): ReferenceRecord {
  const r = state(core).references.get(referenceId);
  if (!r || r.project_id !== project.id || !seenBy(r, userId)) throw notFound('That reference does not exist, or you cannot see it.');
  return r;
}

function changeable(core: StoreCore, userId: string, projectId: string): Project {
  const project = projectFor(core, userId, projectId);
  if (project.status === 'archived') throw conflict(`${project.name} is archived, so it is read only.`, 'archived');
  return project;
}

// ---- Wire shapes ----

export function referenceWire(core: StoreCore, r: ReferenceRecord) {
  const project = projectById(core, r.project_id);
  const task = project && r.task_number !== null ? taskByNumber(core, project.id, r.task_number) : undefined;
  return {
    id: r.id,
    kind: r.kind,
    url: r.url,
    title: r.title,
    site: r.site,
    author: r.author,
    author_handle: r.author_handle,
    author_avatar: r.author_avatar,
    body: r.body,
    note: r.note,
    media: r.media,
    length_seconds: r.length_seconds,
    at_seconds: r.at_seconds,
    chapter: r.chapter,
    sent_by: person(core, r.sent_by_id),
    added_on_canvas: r.added_on_canvas,
    shared_at: r.shared_at,
    task: project && task ? { number: task.number, key: keyOf(project, task.number), title: task.title } : null,
    comments: state(core).comments.get(r.id)?.length ?? 0,
    created_at: r.created_at,
  };
}

const newestFirst = (a: ReferenceRecord, b: ReferenceRecord) => b.created_at.localeCompare(a.created_at) || b.id.localeCompare(a.id);

export function referencesAnswer(core: StoreCore, userId: string, projectId: string) {
  const project = projectFor(core, userId, projectId);
  const list = [...state(core).references.values()].filter((r) => r.project_id === project.id && seenBy(r, userId)).sort(newestFirst);
  return { references: list.map((r) => referenceWire(core, r)), last_seq: lastSeq(core, project.id) };
}

/** References filed under a task that the team sees (for other domains' counts). */
export function referencesOnTask(core: StoreCore, projectId: string, number: number): ReferenceRecord[] {
  return [...state(core).references.values()].filter((r) => r.project_id === projectId && r.task_number === number && r.shared_at !== null);
}

/**
 * What the reader may attach to an agent prompt: what they sent, anywhere they can still open, and
 * what other projects showed to their team.
 */
export function referenceChoices(core: StoreCore, userId: string, projectId: string) {
  const here = projectFor(core, userId, projectId);
  const open = new Map(allProjects(core).filter((p) => p.workspace_id === here.workspace_id && canOpen(core, userId, p)).map((p) => [p.id, p]));
  const list = [...state(core).references.values()]
    .filter((r) => open.has(r.project_id) && (r.sent_by_id === userId || (r.shared_at !== null && r.project_id !== here.id)))
    .sort(newestFirst)
    .slice(0, 500);
  return {
    references: list.map((r) => {
      const p = open.get(r.project_id)!;
      return { ...referenceWire(core, r), project: { id: p.id, key: p.key, name: p.name, draft: p.status === 'draft' } };
    }),
  };
}

// ---- Adding ----

export interface PageCopyIn {
  title: string;
  site: string;
  body: string;
}

export interface NewLink {
  url: string;
  title: string;
  note: string;
  task: number | null;
  shared: boolean;
}

function checkNote(raw: string): string {
  const note = raw.trim();
  if (note.length > NOTE_MAX) throw badRequest(`“Why it matters” has at most ${NOTE_MAX} characters.`);
  return note;
}

function taskFor(core: StoreCore, project: Project, number: number | null): number | null {
  if (number === null) return null;
  if (project.status === 'draft') throw badRequest('A draft has no tasks to file under.', 'draft');
  if (!taskByNumber(core, project.id, number)) throw notFound(`${keyOf(project, number)} is not a task of ${project.name}.`);
  return number;
}

/** Checks what an added link asks for before the page is read, so a refusal reads nothing. */
export function checkNewLink(core: StoreCore, userId: string, projectId: string, input: NewLink): Project {
  const project = changeable(core, userId, projectId);
  if (project.status === 'draft' && input.shared) throw badRequest('Only you see a draft.', 'draft');
  checkNote(input.note);
  taskFor(core, project, input.task);
  return project;
}

/** A link added on the Canvas with what was read of it (an empty copy when none was kept). */
export function addLink(core: StoreCore, userId: string, projectId: string, input: NewLink, read: PageCopyIn & { url: string }): ReferenceRecord {
  const project = checkNewLink(core, userId, projectId, input);
  const now = core.now();
  const title = (input.title.trim() || read.title).slice(0, 300);
  const r: ReferenceRecord = {
    id: newId('ref'),
    project_id: project.id,
    kind: 'page',
    url: read.url,
    title,
    site: read.site,
    author: null,
    author_handle: null,
    author_avatar: null,
    body: read.body,
    note: checkNote(input.note),
    media: [],
    length_seconds: null,
    at_seconds: null,
    chapter: null,
    sent_by_id: userId,
    added_on_canvas: true,
    shared_at: input.shared ? now : null,
    task_number: taskFor(core, project, input.task),
    created_at: now,
  };
  state(core).references.set(r.id, r);
  if (r.shared_at) appendEvent(core, project.id, 'reference.shared', userId, { reference_id: r.id, title: shownTitle(r), added: true, task_key: taskKey(project, r) });
  return r;
}

/** A reference made whole elsewhere (the demo seed, the browser extension's stand-ins). */
export function insertReference(core: StoreCore, r: ReferenceRecord): void {
  state(core).references.set(r.id, r);
}

export function insertComment(core: StoreCore, c: CommentRecord): void {
  const list = state(core).comments.get(c.reference_id) ?? [];
  list.push(c);
  state(core).comments.set(c.reference_id, list);
}

// ---- Changes ----

/** The title the project's sentences use: a post by its words when it has no title. */
function shownTitle(r: ReferenceRecord): string {
  if (r.title.trim()) return r.title.trim();
  const line = r.body.split('\n').find((l) => l.trim())?.trim() ?? '';
  return line.length > 70 ? `${line.slice(0, 69)}…` : line;
}

const taskKey = (project: Project, r: ReferenceRecord) => (r.task_number === null ? null : keyOf(project, r.task_number));

export function shareReference(core: StoreCore, userId: string, projectId: string, referenceId: string): ReferenceRecord {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  if (project.status === 'draft') throw badRequest('Only you see a draft.', 'draft');
  if (r.shared_at !== null) throw conflict('The team sees it already.', 'shared');
  if (r.sent_by_id !== userId) throw forbidden('Only its sender shows it to the team.');
  r.shared_at = core.now();
  appendEvent(core, project.id, 'reference.shared', userId, { reference_id: r.id, title: shownTitle(r), added: false, task_key: taskKey(project, r) });
  return r;
}

/** Files it under a task, moves it to another, or (null) takes it out. Filing where it is changes nothing. */
export function fileReference(core: StoreCore, userId: string, projectId: string, referenceId: string, number: number | null): ReferenceRecord {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  if (r.shared_at === null && r.sent_by_id !== userId) throw forbidden('Only its sender files it until the team sees it.');
  const target = taskFor(core, project, number);
  if (target === r.task_number) return r;
  r.task_number = target;
  if (r.shared_at !== null) {
    appendEvent(core, project.id, 'reference.filed', userId, { reference_id: r.id, title: shownTitle(r), task_key: taskKey(project, r), task_number: target });
  }
  return r;
}

export function commentsAnswer(core: StoreCore, userId: string, projectId: string, referenceId: string) {
  const project = projectFor(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  return { comments: (state(core).comments.get(r.id) ?? []).map((c) => commentWire(core, c)), last_seq: lastSeq(core, project.id) };
}

const commentWire = (core: StoreCore, c: CommentRecord) => ({ id: c.id, author: person(core, c.author_id), body: c.body, created_at: c.created_at });

export function commentOnReference(core: StoreCore, userId: string, projectId: string, referenceId: string, raw: string) {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  const body = raw.trim();
  if (body === '') throw badRequest('Write a comment first.');
  if (body.length > COMMENT_MAX) throw badRequest(`A comment has at most ${COMMENT_MAX} characters.`);
  const comment: CommentRecord = { id: newId('rc'), reference_id: r.id, author_id: userId, body, created_at: core.now() };
  insertComment(core, comment);
  if (r.shared_at !== null) {
    appendEvent(core, project.id, 'reference.commented', userId, { reference_id: r.id, title: shownTitle(r), comment: body.slice(0, 500), comment_id: comment.id });
  }
  return commentWire(core, comment);
}

export function deleteReference(core: StoreCore, userId: string, projectId: string, referenceId: string): void {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  const admin = r.shared_at !== null && isWorkspaceAdmin(core, project.workspace_id, userId);
  if (r.sent_by_id !== userId && !admin) {
    throw forbidden(`Only ${firstName(person(core, r.sent_by_id))}, who added it, and admins can delete it.`);
  }
  state(core).references.delete(r.id);
  state(core).comments.delete(r.id);
  if (r.shared_at !== null) appendEvent(core, project.id, 'reference.deleted', userId, { reference_id: r.id, title: shownTitle(r), task_key: taskKey(project, r) });
}

/** The memory line a reference may give: checked here, suggested by the record. */
export function memoryFromReference(core: StoreCore, userId: string, projectId: string, referenceId: string, raw: string) {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  if (project.status === 'draft') throw badRequest('A draft has no Context yet.', 'draft');
  if (r.shared_at === null) throw conflict("Show it to the team first. Context is the team's.", 'not_shared');
  const text = raw.trim();
  if (text === '') throw badRequest('Write the memory line first.');
  if (text.length > MEMORY_TEXT_MAX) throw badRequest(`A memory line has at most ${MEMORY_TEXT_MAX} characters.`);
  return { project, reference: r, text };
}

/** Before a task is made from a reference: the reference is there, and may be filed by this person. */
export function checkTaskSource(core: StoreCore, userId: string, projectId: string, referenceId: string, filing: boolean): void {
  const project = changeable(core, userId, projectId);
  const r = referenceOr404(core, userId, project, referenceId);
  if (r.shared_at === null) throw conflict("Show it to the team first. A task is the team's.", 'not_shared');
  if (filing && project.status === 'draft') throw badRequest('A draft has no tasks to file under.', 'draft');
}

// ---- Activity ----

const ACTIVITY_LIMIT = 200;

export function canvasActivity(core: StoreCore, userId: string, projectId: string) {
  const project = projectFor(core, userId, projectId);
  const events = eventsOf(core, project.id);
  const items = [];
  for (let i = events.length - 1; i >= 0 && items.length < ACTIVITY_LIMIT; i--) {
    const e = events[i];
    if (!e.kind.startsWith('reference.')) continue;
    const p = e.payload;
    items.push({
      seq: e.seq,
      kind: e.kind,
      title: typeof p.title === 'string' ? p.title : '',
      added: p.added === true,
      task_key: typeof p.task_key === 'string' ? p.task_key : null,
      actor: e.actor,
      created_at: e.created_at,
    });
  }
  return { items, last_seq: lastSeq(core, project.id) };
}

/** References whose title, site, author or note match, for the workspace's find. */
export function findReferences(core: StoreCore, userId: string, projectIds: ReadonlySet<string>, text: string, limit: number) {
  const q = text.trim().toLowerCase();
  if (q === '') return [];
  return [...state(core).references.values()]
    .filter((r) => projectIds.has(r.project_id) && seenBy(r, userId) && [r.title, r.site, r.author ?? '', r.note].some((f) => f.toLowerCase().includes(q)))
    .sort(newestFirst)
    .slice(0, limit);
}
