// Files kept in a project for its tasks: attachments and the pictures embedded in descriptions.
import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';

export const TASK_FILE_MAX = 10 * 1024 * 1024;
export const FILE_NAME_MAX = 255;

export interface TaskFileRecord {
  /** 36 characters of hexadecimal digits and dashes: descriptions embed it as dovrel-file:<id>. */
  id: string;
  project_id: string;
  name: string;
  size: number;
  content_type: string;
  bytes: Uint8Array;
  uploaded_by: string;
  created_at: string;
}

export const taskFilesDomain = defineDomain({
  name: 'task-files',
  empty: () => ({ files: new Map<string, TaskFileRecord>() }),
});

const files = (core: StoreCore) => core.state(taskFilesDomain).files;

/** Pictures a page may show inline, by their first bytes. Anything else is served as a download. */
const PICTURES: { type: string; test: (b: Uint8Array) => boolean }[] = [
  { type: 'image/png', test: (b) => b.length > 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47 },
  { type: 'image/jpeg', test: (b) => b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { type: 'image/gif', test: (b) => b.length > 6 && String.fromCharCode(...b.subarray(0, 4)) === 'GIF8' },
  {
    type: 'image/webp',
    test: (b) => b.length > 12 && String.fromCharCode(...b.subarray(0, 4)) === 'RIFF' && String.fromCharCode(...b.subarray(8, 12)) === 'WEBP',
  },
];

export function pictureType(bytes: Uint8Array): string | null {
  return PICTURES.find((p) => p.test(bytes))?.type ?? null;
}

/**
 * The type a file is kept under. A file sent as a picture must be one (its first bytes say so), so
 * a page never shows something else as a picture; a picture sent as anything is kept as the picture
 * it is. Other types are kept as given, and served as downloads.
 */
export function storedType(declared: string | undefined, bytes: Uint8Array, name: string): string {
  const type = (declared ?? '').split(';')[0].trim().toLowerCase();
  const picture = pictureType(bytes);
  if (type.startsWith('image/') && !picture) {
    throw badRequest(`${name} is not a picture it can show. Send a PNG, JPEG, GIF or WebP picture.`, 'not_a_picture');
  }
  if (picture) return picture;
  return /^[a-z0-9][a-z0-9!#$&^_.+-]*\/[a-z0-9][a-z0-9!#$&^_.+-]*$/.test(type) ? type : 'application/octet-stream';
}

export function cleanFileName(raw: string | undefined): string {
  // A name is only a name: no folders, no control characters.
  const name = (raw ?? '').replace(/[\u0000-\u001f\u007f]/g, '').split(/[\\/]/).pop()!.trim();
  if (name.length > FILE_NAME_MAX) throw badRequest(`A file name has at most ${FILE_NAME_MAX} characters.`);
  return name || 'pasted.png';
}

export function storeTaskFile(core: StoreCore, userId: string, projectId: string, name: string, declared: string | undefined, bytes: Uint8Array, at?: string): TaskFileRecord {
  if (bytes.byteLength > TASK_FILE_MAX) throw badRequest('Keep a file under 10 MB.', 'too_large');
  const clean = cleanFileName(name);
  const record: TaskFileRecord = {
    id: randomUUID(),
    project_id: projectId,
    name: clean,
    size: bytes.byteLength,
    content_type: storedType(declared, bytes, clean),
    bytes,
    uploaded_by: userId,
    created_at: at ?? core.now(),
  };
  files(core).set(record.id, record);
  return record;
}

export function taskFileById(core: StoreCore, projectId: string, fileId: string): TaskFileRecord | undefined {
  const file = files(core).get(fileId);
  return file && file.project_id === projectId ? file : undefined;
}

export function taskFileOr404(core: StoreCore, projectId: string, fileId: string): TaskFileRecord {
  const file = taskFileById(core, projectId, fileId);
  if (!file) throw notFound('That file is not here. It was removed, or it belongs to another project.');
  return file;
}

/** The files of the project for these ids, refusing any that is not one of them. */
export function filesFor(core: StoreCore, projectId: string, ids: readonly string[]): TaskFileRecord[] {
  return [...new Set(ids)].map((id) => {
    const file = taskFileById(core, projectId, id);
    if (!file) throw badRequest('One of the files is not in this project. Upload it again.', 'unknown_file');
    return file;
  });
}

/** Only who uploaded a file removes it, and only while no task keeps it. */
export function dropTaskFile(core: StoreCore, userId: string, projectId: string, fileId: string, keptBy: (fileId: string) => string | null): void {
  const file = taskFileOr404(core, projectId, fileId);
  if (file.uploaded_by !== userId) throw forbidden('Only who uploaded a file removes it.');
  const task = keptBy(file.id);
  if (task) throw badRequest(`${task} keeps this file, so it stays.`, 'file_in_use');
  files(core).delete(file.id);
}

export function fileView(file: TaskFileRecord) {
  return { id: file.id, name: file.name, size: file.size, content_type: file.content_type };
}
