// Notes on a task, written by tools outside the client (agents, the browser extension), with files.
import { badRequest, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { newId } from './secrets.ts';
import { cleanFileName, storedType, TASK_FILE_MAX } from './task-files.ts';
import { keyOf, taskView } from './tasks.ts';
import { taskByNumber } from './tasks-state.ts';
import type { Project } from './types.ts';

export const NOTE_TEXT_MAX = 8000;

export interface NoteFile {
  name: string;
  content_type: string;
  bytes: Uint8Array;
}

export interface TaskNoteRecord {
  id: string;
  project_id: string;
  task_number: number;
  author_id: string;
  text: string;
  files: NoteFile[];
  created_at: string;
}

export const taskNotesDomain = defineDomain({
  name: 'task-notes',
  empty: () => ({ notes: new Map<string, TaskNoteRecord>() }),
});

const notes = (core: StoreCore) => core.state(taskNotesDomain).notes;

export function noteWire(core: StoreCore, n: TaskNoteRecord) {
  return {
    id: n.id,
    task_number: n.task_number,
    author: person(core, n.author_id),
    text: n.text,
    files: n.files.map((f) => ({ name: f.name, size: f.bytes.byteLength, content_type: f.content_type })),
    created_at: n.created_at,
  };
}

function taskOr404(core: StoreCore, project: Project, number: number) {
  const task = taskByNumber(core, project.id, number);
  if (!task) throw notFound(`${keyOf(project, number)} is not a task of ${project.name}.`);
  return task;
}

export function notesOf(core: StoreCore, project: Project, number: number): TaskNoteRecord[] {
  taskOr404(core, project, number);
  return [...notes(core).values()].filter((n) => n.project_id === project.id && n.task_number === number);
}

export interface NewNote {
  text: string;
  files: { name: string; mime: string | null; data: string }[];
}

/** Reads a caller's note: text, and files as base64 (at most 10 MB each). */
export function readNote(value: unknown): NewNote {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest('The note must be a JSON object.');
  const v = value as Record<string, unknown>;
  const text = typeof v.text === 'string' ? v.text.trim() : '';
  if (text === '') throw badRequest('The note has no text.');
  if (text.length > NOTE_TEXT_MAX) throw badRequest(`A note has at most ${NOTE_TEXT_MAX} characters.`);
  const files = v.files === undefined || v.files === null ? [] : v.files;
  if (!Array.isArray(files) || files.length > 20) throw badRequest('The files must be a list of at most 20.');
  return {
    text,
    files: files.map((f, i) => {
      const file = f as Record<string, unknown>;
      if (typeof file?.name !== 'string' || typeof file.data !== 'string' || !/^[A-Za-z0-9+/]*={0,2}$/.test(file.data)) {
        throw badRequest(`File ${i + 1} needs a name and its data as base64.`);
      }
      return { name: file.name, mime: typeof file.mime === 'string' ? file.mime : null, data: file.data };
    }),
  };
}

export function addTaskNote(core: StoreCore, userId: string, project: Project, number: number, input: NewNote): TaskNoteRecord {
  const task = taskOr404(core, project, number);
  const files = input.files.map((f) => {
    const bytes = new Uint8Array(Buffer.from(f.data, 'base64'));
    if (bytes.byteLength > TASK_FILE_MAX) throw badRequest('Keep a file under 10 MB.', 'too_large');
    const name = cleanFileName(f.name);
    return { name, content_type: storedType(f.mime ?? undefined, bytes, name), bytes };
  });
  const names = new Set<string>();
  for (const f of files) {
    if (names.has(f.name)) throw badRequest(`Two files are called ${f.name}.`);
    names.add(f.name);
  }
  const note: TaskNoteRecord = { id: newId('nt'), project_id: project.id, task_number: number, author_id: userId, text: input.text, files, created_at: core.now() };
  notes(core).set(note.id, note);
  task.updated_at = note.created_at;
  appendEvent(core, project.id, 'task.note_added', userId, { task: taskView(core, project, task), note_id: note.id }, note.created_at);
  return note;
}

export function noteFile(core: StoreCore, project: Project, number: number, noteId: string, name: string): NoteFile {
  const note = notes(core).get(noteId);
  const file = note && note.project_id === project.id && note.task_number === number ? note.files.find((f) => f.name === name) : undefined;
  if (!file) throw notFound('That file is not on this note.');
  return file;
}
