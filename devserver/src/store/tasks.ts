// Tasks: numbered per project, claimed on a lease, blocked on a person, waiting on what they need.
// Every change is decided here and told to the project as a task.* event carrying the record after it.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { appendEvent, eventsOf, lastSeq } from './event-log.ts';
import { projectById, projectFor, projectPeople } from './projects.ts';
import { newId } from './secrets.ts';
import { allSessions, isLive, recordOf } from './sessions.ts';
import { fileView, filesFor, taskFileById } from './task-files.ts';
import { labelView, labelsFor, projectLabels } from './tasks-labels.ts';
import {
  insertTask,
  isFinished,
  nextTaskNumber,
  projectTasks,
  projectsWithTasks,
  taskByNumber,
  type TaskKind,
  type TaskRecord,
  type TaskState,
} from './tasks-state.ts';
import { messageView, openTaskThread, renameThread, threadById } from './threads.ts';
import type { Project } from './types.ts';

export { projectTasks, taskByNumber, isFinished, type TaskRecord, type TaskState };

/** How long a claim holds without a renewal. */
export const LEASE_MS = 30 * 60_000;
export const TITLE_MAX = 200;
export const DESCRIPTION_MAX = 8000;
export const NOTE_MAX = 2000;

const HELD: ReadonlySet<TaskState> = new Set(['claimed', 'blocked']);
const STATE_WORD: Record<TaskState, string> = {
  waiting: 'waiting',
  ready: 'ready',
  claimed: 'claimed',
  blocked: 'blocked',
  completed: 'completed',
  failed: 'failed',
  cancelled: 'cancelled',
};

export const keyOf = (project: Project, number: number) => `${project.key}-${number}`;

/** Title text: one line, runs of white space as one blank. */
export function cleanTitle(raw: string): string {
  const title = raw.replace(/\s+/g, ' ').trim();
  if (title === '') throw badRequest('Write a title first.');
  if (title.length > TITLE_MAX) throw badRequest(`A title has at most ${TITLE_MAX} characters.`);
  return title;
}

function cleanDescription(raw: string | null): string {
  const text = raw ?? '';
  if (text.length > DESCRIPTION_MAX) throw badRequest(`A description has at most ${DESCRIPTION_MAX} characters.`);
  return text.trim() === '' ? '' : text;
}

function cleanNote(raw: string | null, required: string | null): string | null {
  const note = (raw ?? '').trim();
  if (note.length > NOTE_MAX) throw badRequest(`A note has at most ${NOTE_MAX} characters.`);
  if (note === '' && required) throw badRequest(required);
  return note === '' ? null : note;
}

/** A local calendar day, YYYY-MM-DD, that exists. */
export function checkDay(raw: string | null): string | null {
  if (raw === null) return null;
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(raw);
  const date = m ? new Date(Date.UTC(+m[1], +m[2] - 1, +m[3])) : null;
  if (!m || !date || date.getUTCMonth() !== +m[2] - 1 || date.getUTCDate() !== +m[3]) {
    throw badRequest('A due date is a day written YYYY-MM-DD.', 'bad_day');
  }
  return raw;
}

// Who may see and change a project's tasks.

export function readableProject(core: StoreCore, userId: string, projectId: string): Project {
  return projectFor(core, userId, projectId);
}

export function writableProject(core: StoreCore, userId: string, projectId: string): Project {
  const project = projectFor(core, userId, projectId);
  if (project.status === 'archived') throw conflict(`${project.name} is archived, so it is read only.`, 'archived');
  return project;
}

function taskOr404(core: StoreCore, project: Project, number: number): TaskRecord {
  const task = taskByNumber(core, project.id, number);
  if (!task) throw notFound(`${keyOf(project, number)} is not a task of ${project.name}.`);
  return task;
}

function checkPerson(core: StoreCore, project: Project, personId: string, what: string): string {
  if (!projectPeople(core, project).includes(personId)) throw badRequest(`${what} must be someone in ${project.name}.`, 'not_in_project');
  return personId;
}

// Wire shapes.

export function taskView(core: StoreCore, project: Project, t: TaskRecord) {
  const labels = projectLabels(core, project.id);
  return {
    id: t.id,
    number: t.number,
    key: keyOf(project, t.number),
    title: t.title,
    description: t.description,
    kind: t.kind,
    state: t.state,
    holder: t.holder_id === null ? null : person(core, t.holder_id),
    assignee: t.assignee_id === null ? null : person(core, t.assignee_id),
    blocked_on: t.blocked_on_id === null ? null : person(core, t.blocked_on_id),
    block_reason: t.block_reason,
    lease_expires_at: t.lease_expires_at,
    needs: [...t.needs],
    labels: t.label_ids.flatMap((id) => {
      const label = labels.find((l) => l.id === id);
      return label ? [labelView(label)] : [];
    }),
    due_on: t.due_on,
    outcome: t.outcome,
    thread_id: t.thread_id,
    from_thread: t.from_thread,
    comments: threadById(core, project.id, t.thread_id)?.messages.length ?? 0,
    created_by: t.created_by_id === null ? null : person(core, t.created_by_id),
    created_at: t.created_at,
    updated_at: t.updated_at,
  };
}

export function tasksAnswer(core: StoreCore, userId: string, projectId: string) {
  const project = readableProject(core, userId, projectId);
  expireLeases(core, project.id);
  return { tasks: projectTasks(core, project.id).map((t) => taskView(core, project, t)), last_seq: lastSeq(core, project.id) };
}

const eventNumber = (payload: Record<string, unknown>): unknown =>
  (payload.task as { number?: unknown } | undefined)?.number ?? payload.number;

export function taskDetail(core: StoreCore, userId: string, projectId: string, number: number) {
  const project = readableProject(core, userId, projectId);
  expireLeases(core, project.id);
  const task = taskOr404(core, project, number);
  const thread = threadById(core, project.id, task.thread_id);
  return {
    task: taskView(core, project, task),
    messages: thread ? thread.messages.map((m) => messageView(core, m, thread)) : [],
    history: eventsOf(core, project.id)
      .filter((e) => e.kind.startsWith('task.') && eventNumber(e.payload) === number)
      .map((e) => ({ seq: e.seq, kind: e.kind, actor: e.actor, payload: e.payload, created_at: e.created_at })),
    files: task.file_ids.flatMap((id) => {
      const file = taskFileById(core, project.id, id);
      return file ? [fileView(file)] : [];
    }),
    last_seq: lastSeq(core, project.id),
  };
}

/** Tells the project; the payload holds the record after the change. */
function tell(core: StoreCore, project: Project, task: TaskRecord, kind: string, actorId: string | null, extra: Record<string, unknown> = {}) {
  task.updated_at = core.now();
  appendEvent(core, project.id, `task.${kind}`, actorId, { task: taskView(core, project, task), ...extra }, task.updated_at);
}

const needsMet = (core: StoreCore, task: TaskRecord): boolean =>
  task.needs.every((n) => taskByNumber(core, task.project_id, n)?.state === 'completed');

/** Where a task that is not held goes: ready when everything it needs is completed, else waiting. */
const freeState = (core: StoreCore, task: TaskRecord): TaskState => (needsMet(core, task) ? 'ready' : 'waiting');

function letGo(task: TaskRecord, state: TaskState): void {
  task.state = state;
  task.holder_id = null;
  task.lease_expires_at = null;
}

const freshLease = (core: StoreCore) => new Date(core.nowMs() + LEASE_MS).toISOString();

/** Tasks waiting on this one become ready once all they need is completed; ready ones wait again when it is reopened. */
function settleDependents(core: StoreCore, project: Project, done: TaskRecord): void {
  for (const other of projectTasks(core, project.id)) {
    if (!other.needs.includes(done.number)) continue;
    if (other.state === 'waiting' && needsMet(core, other)) {
      other.state = 'ready';
      tell(core, project, other, 'ready', null, { note: 'Everything it needs is completed.' });
    } else if (other.state === 'ready' && !needsMet(core, other)) {
      other.state = 'waiting';
      tell(core, project, other, 'waiting', null, { note: `${keyOf(project, done.number)} is not completed any more.` });
    }
  }
}

/** Whether the person has a session on the task that has not ended. */
function workingOn(core: StoreCore, projectId: string, number: number, userId: string): boolean {
  return allSessions(core).some((s) => {
    if (s.project_id !== projectId || s.owner_id !== userId) return false;
    const record = recordOf(s);
    return record.task?.number === number && isLive(record.state) && record.state !== 'machine_offline';
  });
}

/** Ends the leases that ran out on the server's clock; the tasks go back to Ready. */
export function expireLeases(core: StoreCore, projectId?: string): number {
  const now = core.nowMs();
  let ended = 0;
  for (const id of projectId === undefined ? projectsWithTasks(core) : [projectId]) {
    const project = projectById(core, id);
    if (!project) continue;
    for (const task of projectTasks(core, id)) {
      if (task.state !== 'claimed' || task.lease_expires_at === null || Date.parse(task.lease_expires_at) > now) continue;
      const holder = task.holder_id;
      if (holder && workingOn(core, id, task.number, holder)) {
        // A live session of the holder on the task keeps working it: the lease is renewed for them.
        task.lease_expires_at = freshLease(core);
        tell(core, project, task, 'renewed', holder);
        continue;
      }
      letGo(task, freeState(core, task));
      tell(core, project, task, 'lease_expired', null, holder ? { person: person(core, holder) } : {});
      ended++;
    }
  }
  return ended;
}

// Making a task.

export interface NewTask {
  title: string;
  description: string | null;
  assignee_id: string | null;
  needs: number[];
  labels: string[];
  due_on: string | null;
  kind: TaskKind;
  files: string[];
  from_thread?: string | null;
  /** A Discuss thread that carries the task's conversation from now on, instead of a new one. */
  thread_id?: string;
  /** Needs the caller checked itself: a project's first tasks may need ones made just after them. */
  needs_checked?: boolean;
  /** More for the created event's payload. */
  told?: Record<string, unknown>;
}

function checkNeeds(core: StoreCore, project: Project, numbers: readonly number[], self: number | null): number[] {
  const out = [...new Set(numbers)].sort((a, b) => a - b);
  for (const n of out) {
    if (n === self) throw badRequest('A task cannot need itself.', 'needs_itself');
    const other = taskByNumber(core, project.id, n);
    if (!other) throw badRequest(`${keyOf(project, n)} is not a task of ${project.name}.`, 'unknown_task');
    if (other.state === 'cancelled') throw badRequest(`${keyOf(project, n)} is cancelled, so nothing can wait for it.`, 'cancelled_need');
  }
  if (self !== null) {
    // A need that already (through others) needs this task would close a circle.
    for (const n of out) {
      const path = pathTo(core, project.id, n, self);
      if (path) {
        const keys = [self, ...path].map((k) => keyOf(project, k));
        throw badRequest(`That makes a circle: ${keys.join(' needs ')}. A task cannot wait on itself.`, 'needs_circle');
      }
    }
  }
  return out;
}

/** The chain of needs from one task to another, when there is one. */
function pathTo(core: StoreCore, projectId: string, from: number, to: number): number[] | null {
  const seen = new Set<number>();
  const walk = (n: number): number[] | null => {
    if (n === to) return [n];
    if (seen.has(n)) return null;
    seen.add(n);
    for (const next of taskByNumber(core, projectId, n)?.needs ?? []) {
      const rest = walk(next);
      if (rest) return [n, ...rest];
    }
    return null;
  };
  return walk(from);
}

export function createTask(core: StoreCore, userId: string | null, project: Project, input: NewTask, at?: string): TaskRecord {
  const title = cleanTitle(input.title);
  const description = cleanDescription(input.description);
  const assignee = input.assignee_id === null ? null : checkPerson(core, project, input.assignee_id, 'Who it is for');
  const needs = input.needs_checked ? [...new Set(input.needs)].sort((a, b) => a - b) : checkNeeds(core, project, input.needs, null);
  const labels = labelsFor(core, project.id, input.labels);
  const due = checkDay(input.due_on);
  const files = filesFor(core, project.id, input.files);
  const now = at ?? core.now();
  const number = nextTaskNumber(core, project.id);
  const threadId = input.thread_id ?? openTaskThread(core, project.id, title, number, userId, now).id;
  const task: TaskRecord = {
    id: newId('tk'),
    project_id: project.id,
    number,
    title,
    description,
    kind: input.kind,
    state: 'ready',
    holder_id: null,
    assignee_id: assignee,
    blocked_on_id: null,
    block_reason: null,
    lease_expires_at: null,
    needs,
    label_ids: labels.map((l) => l.id),
    due_on: due,
    outcome: null,
    thread_id: threadId,
    from_thread: input.from_thread ?? null,
    file_ids: files.map((f) => f.id),
    created_by_id: userId,
    created_at: now,
    updated_at: now,
  };
  insertTask(core, task);
  task.state = freeState(core, task);
  appendEvent(
    core,
    project.id,
    'task.created',
    userId,
    {
      task: taskView(core, project, task),
      ...(assignee ? { person: person(core, assignee) } : {}),
      ...(task.from_thread ? { from_thread: task.from_thread } : {}),
      ...input.told,
    },
    now,
  );
  return task;
}

// Actions.

export type ActionName = 'claim' | 'renew' | 'release' | 'complete' | 'fail' | 'cancel' | 'reopen' | 'unblock' | 'edit' | 'assign' | 'needs' | 'labels' | 'due';

export interface ActionBody {
  note?: string | null;
  title?: string;
  description?: string | null;
  assignee_id?: string | null;
  needs?: number[];
  label_ids?: string[];
  due_on?: string | null;
}

const nameOf = (core: StoreCore, id: string) => person(core, id).display_name;

function mustHold(core: StoreCore, project: Project, task: TaskRecord, userId: string): void {
  const key = keyOf(project, task.number);
  if (task.state !== 'claimed') throw conflict(`${key} is ${STATE_WORD[task.state]}, not claimed.`, 'not_claimed');
  if (task.holder_id !== userId) throw forbidden(`${task.holder_id ? nameOf(core, task.holder_id) : 'Someone else'} holds ${key}. Only they can do that.`);
}

/** Finished tasks, and tasks another person holds, keep their words and settings. */
function mustBeOpenToChange(core: StoreCore, project: Project, task: TaskRecord, userId: string): void {
  const key = keyOf(project, task.number);
  if (isFinished(task.state)) throw conflict(`${key} is ${STATE_WORD[task.state]}. Reopen it first.`, 'finished');
  if (HELD.has(task.state) && task.holder_id !== null && task.holder_id !== userId) {
    throw forbidden(`${nameOf(core, task.holder_id)} holds ${key}, so only they change it now.`);
  }
}

export function taskAction(core: StoreCore, userId: string, projectId: string, number: number, action: ActionName, body: ActionBody): TaskRecord {
  const project = writableProject(core, userId, projectId);
  expireLeases(core, project.id);
  const task = taskOr404(core, project, number);
  const key = keyOf(project, number);
  switch (action) {
    case 'claim': {
      if (task.state === 'claimed') {
        throw conflict(task.holder_id === userId ? `You already hold ${key}.` : `${nameOf(core, task.holder_id!)} holds ${key}.`, 'held');
      }
      if (task.state === 'waiting') throw conflict(`${key} is waiting on other tasks, so it cannot be claimed yet.`, 'waiting');
      if (task.state === 'blocked') throw conflict(`${key} is blocked. Answer it first.`, 'blocked');
      if (isFinished(task.state)) throw conflict(`${key} is ${STATE_WORD[task.state]}. Reopen it first.`, 'finished');
      if (task.assignee_id !== null && task.assignee_id !== userId) throw forbidden(`Only ${nameOf(core, task.assignee_id)} can claim it.`);
      task.state = 'claimed';
      task.holder_id = userId;
      task.lease_expires_at = freshLease(core);
      tell(core, project, task, 'claimed', userId);
      return task;
    }
    case 'renew':
      mustHold(core, project, task, userId);
      task.lease_expires_at = freshLease(core);
      tell(core, project, task, 'renewed', userId);
      return task;
    case 'release':
      mustHold(core, project, task, userId);
      letGo(task, freeState(core, task));
      tell(core, project, task, 'released', userId);
      return task;
    case 'complete': {
      mustHold(core, project, task, userId);
      const note = cleanNote(body.note ?? null, null);
      task.state = 'completed';
      task.lease_expires_at = null;
      task.outcome = note;
      tell(core, project, task, 'completed', userId, note ? { note } : {});
      settleDependents(core, project, task);
      return task;
    }
    case 'fail': {
      const note = cleanNote(body.note ?? null, 'Say why it failed.');
      mustHold(core, project, task, userId);
      task.state = 'failed';
      task.lease_expires_at = null;
      task.outcome = note;
      tell(core, project, task, 'failed', userId, { note });
      return task;
    }
    case 'cancel':
      mustBeOpenToChange(core, project, task, userId);
      task.state = 'cancelled';
      task.holder_id = null;
      task.lease_expires_at = null;
      task.blocked_on_id = null;
      task.block_reason = null;
      tell(core, project, task, 'cancelled', userId);
      return task;
    case 'reopen': {
      if (!isFinished(task.state)) throw conflict(`${key} is ${STATE_WORD[task.state]}; only a finished task is reopened.`, 'not_finished');
      const was = task.state;
      letGo(task, freeState(core, task));
      task.outcome = null;
      tell(core, project, task, 'reopened', userId);
      if (was === 'completed') settleDependents(core, project, task);
      return task;
    }
    case 'unblock': {
      if (task.state !== 'blocked') throw conflict(`${key} is not blocked.`, 'not_blocked');
      if (task.blocked_on_id !== userId && task.holder_id !== null && task.holder_id !== userId) {
        throw forbidden(`Only ${nameOf(core, task.blocked_on_id!)} or ${nameOf(core, task.holder_id)} can unblock ${key}.`);
      }
      const note = cleanNote(body.note ?? null, null);
      task.blocked_on_id = null;
      task.block_reason = null;
      if (task.holder_id !== null) {
        task.state = 'claimed';
        task.lease_expires_at = freshLease(core);
      } else letGo(task, freeState(core, task));
      tell(core, project, task, 'unblocked', userId, note ? { note } : {});
      return task;
    }
    case 'edit': {
      mustBeOpenToChange(core, project, task, userId);
      const title = body.title === undefined ? task.title : cleanTitle(body.title);
      const description = body.description === undefined ? task.description : cleanDescription(body.description);
      const changed = [title !== task.title ? 'the title' : '', description !== task.description ? 'the description' : ''].filter(Boolean);
      if (changed.length === 0) return task;
      task.title = title;
      task.description = description;
      if (changed.includes('the title')) renameThread(core, task.thread_id, title);
      tell(core, project, task, 'edited', userId, { note: changed.join(' and ') });
      return task;
    }
    case 'assign': {
      mustBeOpenToChange(core, project, task, userId);
      const assignee = body.assignee_id == null ? null : checkPerson(core, project, body.assignee_id, 'Who it is for');
      if (assignee === task.assignee_id) return task;
      task.assignee_id = assignee;
      tell(core, project, task, 'assigned', userId, assignee ? { person: person(core, assignee) } : { person: null });
      return task;
    }
    case 'needs': {
      mustBeOpenToChange(core, project, task, userId);
      if (task.state !== 'ready' && task.state !== 'waiting') {
        throw conflict(`${key} is ${STATE_WORD[task.state]}; what it needs changes only while it is ready or waiting.`, 'not_free');
      }
      const needs = checkNeeds(core, project, body.needs ?? [], task.number);
      if (needs.join() === task.needs.join()) return task;
      task.needs = needs;
      task.state = freeState(core, task);
      tell(core, project, task, 'needs_set', userId);
      return task;
    }
    case 'labels': {
      mustBeOpenToChange(core, project, task, userId);
      const ids = labelsFor(core, project.id, body.label_ids ?? []).map((l) => l.id);
      if (ids.join() === task.label_ids.join()) return task;
      task.label_ids = ids;
      tell(core, project, task, 'labels_set', userId);
      return task;
    }
    case 'due': {
      mustBeOpenToChange(core, project, task, userId);
      const due = checkDay(body.due_on ?? null);
      if (due === task.due_on) return task;
      task.due_on = due;
      tell(core, project, task, 'due_set', userId);
      return task;
    }
  }
}

/** Blocks a ready task, or one the reader holds, on a person with a question; the lease stops until they answer. */
export function blockTask(core: StoreCore, userId: string, projectId: string, number: number, personId: string, rawReason: string): TaskRecord {
  const project = writableProject(core, userId, projectId);
  expireLeases(core, project.id);
  const task = taskOr404(core, project, number);
  const key = keyOf(project, number);
  const reason = cleanNote(rawReason, 'Say what you need from them.')!;
  if (task.state === 'claimed') {
    if (task.holder_id !== userId) throw forbidden(`${nameOf(core, task.holder_id!)} holds ${key}. Only they can block it.`);
  } else if (task.state !== 'ready') {
    throw conflict('Only a ready or claimed task can be blocked.', 'not_blockable');
  }
  if (personId === userId) throw badRequest('Block it on someone else: you would wait for yourself.', 'self');
  checkPerson(core, project, personId, 'Whom it waits for');
  task.state = 'blocked';
  task.blocked_on_id = personId;
  task.block_reason = reason;
  task.lease_expires_at = null;
  tell(core, project, task, 'blocked', userId, { person: person(core, personId), note: reason });
  return task;
}

/**
 * A person taken off a project lets go of what they held: claimed tasks go back to Ready, blocked ones
 * stay blocked for their question and go back to Ready once answered.
 */
export function releaseHeldBy(core: StoreCore, actorId: string, projectId: string, personId: string): void {
  const project = projectById(core, projectId);
  if (!project) return;
  for (const task of projectTasks(core, projectId)) {
    if (task.holder_id !== personId || !HELD.has(task.state)) continue;
    if (task.state === 'claimed') letGo(task, freeState(core, task));
    else task.holder_id = null;
    tell(core, project, task, 'released', actorId, { person: person(core, personId) });
  }
}

/**
 * A posted report finishes the task it was for, whoever held it: it is completed by the poster, with
 * the report named in the event. A finished task stays as it is.
 */
export function finishTaskForReport(core: StoreCore, userId: string, projectId: string, number: number, reportId: string, title: string): void {
  const project = projectById(core, projectId);
  const task = project && taskByNumber(core, projectId, number);
  if (!project || !task || isFinished(task.state)) return;
  task.state = 'completed';
  task.holder_id ??= userId;
  task.lease_expires_at = null;
  task.blocked_on_id = null;
  task.block_reason = null;
  task.outcome = title;
  tell(core, project, task, 'completed', userId, { note: title, report_id: reportId });
  settleDependents(core, project, task);
}

/** Which task keeps a file, by key, or null. */
export function taskKeepingFile(core: StoreCore, projectId: string, fileId: string): string | null {
  const project = projectById(core, projectId);
  const task = projectTasks(core, projectId).find((t) => t.file_ids.includes(fileId));
  return project && task ? keyOf(project, task.number) : null;
}
