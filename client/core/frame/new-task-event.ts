// The one way any screen opens the new-task dialog: a window event the frame's host listens for.
// Screens send what they know; the host fills in the current project.

export const NEW_TASK_EVENT = 'dovrel:new-task';

export interface NewTaskRequest {
  projectId?: string;
  /** Used when the sender knows the project by its key only (the frame's commands). */
  projectKey?: string;
  kind?: 'task' | 'bug';
  title?: string;
  description?: string;
  /** Whoever asked gets `dovrel:task-made` with this token and the new task's id once it is made. */
  madeFor?: string;
  /** The Canvas reference the task is made from. */
  referenceId?: string;
}

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

/** Keeps only the members of the right type, so a careless sender cannot break the dialog. */
export function readNewTaskRequest(detail: unknown): NewTaskRequest {
  if (typeof detail !== 'object' || detail === null) return {};
  const d = detail as Record<string, unknown>;
  const kind = d.kind === 'bug' || d.kind === 'task' ? d.kind : undefined;
  const request: NewTaskRequest = {};
  if (text(d.projectId)) request.projectId = text(d.projectId);
  if (text(d.projectKey)) request.projectKey = text(d.projectKey);
  if (kind) request.kind = kind;
  if (text(d.title) !== undefined) request.title = text(d.title);
  if (text(d.description) !== undefined) request.description = text(d.description);
  if (text(d.madeFor)) request.madeFor = text(d.madeFor);
  if (text(d.referenceId)) request.referenceId = text(d.referenceId);
  return request;
}

export function openNewTask(request: NewTaskRequest = {}): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent(NEW_TASK_EVENT, { detail: request }));
}

/** Listens for requests to open the dialog; returns the function that stops listening. */
export function onNewTask(listener: (request: NewTaskRequest) => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const handler = (event: Event): void => listener(readNewTaskRequest((event as CustomEvent<unknown>).detail));
  window.addEventListener(NEW_TASK_EVENT, handler);
  return () => window.removeEventListener(NEW_TASK_EVENT, handler);
}

export const TASK_MADE_EVENT = 'dovrel:task-made';

/** Tells the screen that asked for the dialog (by its token) which task was made. */
export function taskMade(madeFor: string, taskId: string): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent(TASK_MADE_EVENT, { detail: { madeFor, taskId } }));
}

export function onTaskMade(madeFor: string, listener: (taskId: string) => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const handler = (event: Event): void => {
    const d = (event as CustomEvent<unknown>).detail as { madeFor?: unknown; taskId?: unknown } | null;
    if (d && d.madeFor === madeFor && typeof d.taskId === 'string') listener(d.taskId);
  };
  window.addEventListener(TASK_MADE_EVENT, handler);
  return () => window.removeEventListener(TASK_MADE_EVENT, handler);
}
