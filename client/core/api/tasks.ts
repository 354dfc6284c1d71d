// Tasks, their files and bug reports, and the Canvas references of a project.
import { del, enc, file, fileName, get, patch, post, query, type Call } from './call.ts';
import type { Answer, Loaded, TaskDetail, TaskList } from './types.ts';

export type TaskKind = 'task' | 'bug';

export interface NewTask {
  title: string;
  description?: string | null;
  assignee_id?: string | null;
  needs?: number[];
  /** Label ids. */
  labels?: string[];
  /** A local calendar day, YYYY-MM-DD. */
  due_on?: string | null;
  kind?: TaskKind;
  /** File ids. */
  files?: string[];
  /** Only for a task made from a reference. */
  reference_id?: string;
  file_reference?: boolean;
}

/** Task actions and their bodies; every action but these takes {}. */
export type TaskActionBody =
  | { action: 'claim' | 'renew' | 'release' | 'reopen' | 'cancel'; body?: Record<string, never> }
  | { action: 'complete' | 'fail' | 'unblock'; body: { note: string | null } }
  | { action: 'edit'; body: { title?: string; description?: string } }
  | { action: 'needs'; body: { needs: number[] } }
  | { action: 'assign'; body: { assignee_id: string | null } }
  | { action: 'labels'; body: { label_ids: string[] } }
  | { action: 'due'; body: { due_on: string | null } };
export type TaskAction = TaskActionBody['action'];

/** What an action sends when the caller gives no body: a note is always present, null when none. */
export function defaultTaskActionBody(action: TaskAction): object {
  return action === 'complete' || action === 'fail' || action === 'unblock' ? { note: null } : {};
}

export interface NewLink {
  url: string;
  title: string | null;
  note: string | null;
  task?: number | null;
  shared: boolean;
}

export const PASTED_TASK_FILE_NAME = 'pasted.png';

const task = (projectId: string, taskNumber: number): string => `/projects/${projectId}/tasks/${taskNumber}`;
const reference = (projectId: string, referenceId: string): string =>
  `/projects/${projectId}/references/${referenceId}`;

export const taskCalls = {
  tasks: (projectId: string) => get<TaskList>(`/projects/${projectId}/tasks`),
  task: (projectId: string, taskNumber: number) => get<TaskDetail>(task(projectId, taskNumber)),
  createTask: (projectId: string, input: NewTask) =>
    post<Answer>(`/projects/${projectId}/tasks`, {
      title: input.title,
      description: input.description ?? null,
      assignee_id: input.assignee_id ?? null,
      needs: input.needs ?? [],
      labels: input.labels ?? [],
      due_on: input.due_on ?? null,
      kind: input.kind ?? 'task',
      files: input.files ?? [],
      ...(input.reference_id === undefined
        ? {}
        : { reference_id: input.reference_id, file_reference: input.file_reference ?? false }),
    }),
  /** Puts the action name last in the path; the body depends on the action (see defaultTaskActionBody). */
  taskAction: (projectId: string, taskNumber: number, action: TaskAction, body?: TaskActionBody['body']) =>
    post(`${task(projectId, taskNumber)}/${action}`, body ?? defaultTaskActionBody(action)),
  blockTask: (projectId: string, taskNumber: number, person_id: string, reason: string) =>
    post(`${task(projectId, taskNumber)}/block`, { person_id, reason }),
  labels: (projectId: string) => get<Loaded>(`/projects/${projectId}/labels`),
  createLabel: (projectId: string, name: string, color: string) =>
    post<Answer>(`/projects/${projectId}/labels`, { name, color }),
  taskViews: (projectId: string) => get<Loaded & { views: Answer[] }>(`/projects/${projectId}/views`),
  saveTaskView: (projectId: string, body: object) => post<Answer>(`/projects/${projectId}/views`, body),
  changeTaskView: (projectId: string, viewId: string, name: string) =>
    patch(`/projects/${projectId}/views/${viewId}`, { name }),
  deleteTaskView: (projectId: string, viewId: string) => del(`/projects/${projectId}/views/${viewId}`),
  /** Uploads with progress; a pasted picture without a name is stored as "pasted.png". */
  uploadTaskFile: (projectId: string, blob: Blob, onProgress?: (fraction: number) => void): Call<Answer> => ({
    verb: 'POST',
    path: `/projects/${projectId}/files${query({ name: fileName(blob) || PASTED_TASK_FILE_NAME })}`,
    body: blob,
    transport: 'upload',
    onProgress,
  }),
  taskFile: (projectId: string, fileId: string) => file(`/projects/${projectId}/files/${fileId}`),
  dropTaskFile: (projectId: string, fileId: string) => del(`/projects/${projectId}/files/${fileId}`),
  bugReport: (projectId: string, taskNumber: number) => get<Answer>(`${task(projectId, taskNumber)}/bug`),
  bugRecording: (projectId: string, taskNumber: number) => file(`${task(projectId, taskNumber)}/bug/recording`),
  taskNotes: (projectId: string, taskNumber: number) => get<Answer>(`${task(projectId, taskNumber)}/notes`),
  addTaskNote: (projectId: string, taskNumber: number, body: object) =>
    post<Answer>(`${task(projectId, taskNumber)}/notes`, body),
  // The file name is encoded so that a name holding "/", "?" or "#" still names one file.
  taskNoteFile: (projectId: string, taskNumber: number, noteId: string, name: string) =>
    file(`${task(projectId, taskNumber)}/notes/${noteId}/${enc(name)}`),
  reportBug: (projectId: string, body: object) => post<Answer>(`/projects/${projectId}/bugs`, body),
  bugsOnPage: (projectId: string, page: string) => get<Answer>(`/projects/${projectId}/bugs${query({ page })}`),
  pageLinks: (projectId: string, url: string) => get<Answer>(`/projects/${projectId}/page${query({ url })}`),
  linkPage: (projectId: string, body: object) => post<Answer>(`/projects/${projectId}/page/links`, body),
};

export const canvasCalls = {
  references: (projectId: string) => get<Answer>(`/projects/${projectId}/references`),
  referenceChoices: (projectId: string) => get<Answer>(`/projects/${projectId}/references/choices`),
  addLink: (projectId: string, input: NewLink) =>
    post<Answer>(`/projects/${projectId}/references/link`, {
      url: input.url,
      title: input.title,
      note: input.note,
      task: input.task ?? null,
      shared: input.shared,
    }),
  readLink: (projectId: string, url: string) => post<Answer>(`/projects/${projectId}/references/link/read`, { url }),
  shareReference: (projectId: string, referenceId: string) => post(`${reference(projectId, referenceId)}/share`),
  deleteReference: (projectId: string, referenceId: string) => del(reference(projectId, referenceId)),
  /** A task number files it there; null takes it out of its task. */
  fileReference: (projectId: string, referenceId: string, taskNumber: number | null) =>
    post(`${reference(projectId, referenceId)}/file`, { task: taskNumber }),
  referenceComments: (projectId: string, referenceId: string) =>
    get<Loaded>(`${reference(projectId, referenceId)}/comments`),
  commentOnReference: (projectId: string, referenceId: string, body: string) =>
    post<Answer>(`${reference(projectId, referenceId)}/comments`, { body }),
  referenceToMemory: (projectId: string, referenceId: string, text: string) =>
    post(`${reference(projectId, referenceId)}/memory`, { text }),
  canvasActivity: (projectId: string) => get<Loaded>(`/projects/${projectId}/canvas/activity`),
};
