import { Hono, type Context } from 'hono';
import { ApiError, badRequest, notFound } from '../http/errors.ts';
import { int, list, nullable, object, optional, text } from '../http/schema.ts';
import { dropTaskFile, fileView, storeTaskFile, TASK_FILE_MAX, taskFileOr404 } from '../store/task-files.ts';
import { createLabel, labelView, projectLabels } from '../store/tasks-labels.ts';
import { checkTaskSource, fileReference } from '../store/canvas.ts';
import { lastSeq } from '../store/event-log.ts';
import {
  blockTask,
  createTask,
  DESCRIPTION_MAX,
  NOTE_MAX,
  projectTasks,
  readableProject,
  taskAction,
  taskDetail,
  taskKeepingFile,
  tasksAnswer,
  taskView,
  writableProject,
  type ActionName,
} from '../store/tasks.ts';
import { noContent, readBody, readBytesUpTo, signedIn, type ApiContext } from './context.ts';

const ID = text({ min: 1, max: 100 });
const numbers = list(int({ min: 1 }), { max: 500 });
const ids = list(ID, { max: 100 });

const createBody = object({
  title: [text({ max: 2000 }), 'The title'],
  description: [nullable(text({ trim: false, max: 20_000 })), 'The description'],
  assignee_id: [nullable(ID), 'Who it is for'],
  needs: [optional(numbers), 'What it needs'],
  labels: [optional(ids), 'The labels'],
  due_on: [nullable(text({ max: 20 })), 'The due date'],
  kind: [optional(text({ oneOf: ['task', 'bug'] })), 'The kind'],
  files: [optional(ids), 'The files'],
  reference_id: [optional(ID), 'The reference'],
  file_reference: [optional((v, l) => (typeof v === 'boolean' ? v : text()(v, l) === 'true')), 'Filing the reference'],
});

const noteField = nullable(text({ trim: false, max: NOTE_MAX * 2 }));
const ACTION_BODIES = {
  claim: object({}),
  renew: object({}),
  release: object({}),
  reopen: object({}),
  cancel: object({}),
  complete: object({ note: [noteField, 'What was done'] }),
  fail: object({ note: [noteField, 'Why it failed'] }),
  unblock: object({ note: [noteField, 'Your answer'] }),
  edit: object({
    title: [optional(text({ max: 2000 })), 'The title'],
    description: [optional(nullable(text({ trim: false, max: DESCRIPTION_MAX * 2 }))), 'The description'],
  }),
  assign: object({ assignee_id: [nullable(ID), 'Who it is for'] }),
  needs: object({ needs: [numbers, 'What it needs'] }),
  labels: object({ label_ids: [ids, 'The labels'] }),
  due: object({ due_on: [nullable(text({ max: 20 })), 'The due date'] }),
} as const;

const blockBody = object({
  person_id: [ID, 'Whom it waits for'],
  reason: [text({ trim: false, max: NOTE_MAX * 2 }), 'What you need from them'],
});
const labelBody = object({
  name: [text({ max: 200 }), 'The name'],
  color: [text({ max: 20 }), 'The colour'],
});

/** The task number in the address; anything but a whole number names no task. */
export function taskNumber(c: Context): number {
  const raw = c.req.param('taskNumber') ?? '';
  if (!/^[1-9]\d{0,8}$/.test(raw)) throw notFound('There is no task with that number.');
  return Number(raw);
}

/** The bytes of a body, read only up to the limit: more is refused as soon as it shows. */
export async function readBytes(c: Context, max: number, refusal: string): Promise<Uint8Array> {
  const bytes = await readBytesUpTo(c, max);
  if (bytes === null) throw new ApiError(413, 'too_large', refusal);
  return bytes;
}

/** A stored file as a download: never run or shown as a page on this server's origin. */
export function fileResponse(c: Context, name: string, type: string, bytes: Uint8Array): Response {
  const inline = /^(image\/(png|jpeg|gif|webp)|video\/webm)$/.test(type);
  return c.body(Buffer.from(bytes), 200, {
    'Content-Type': inline ? type : 'application/octet-stream',
    'Content-Length': String(bytes.byteLength),
    'Content-Disposition': `${inline ? 'inline' : 'attachment'}; filename*=UTF-8''${encodeURIComponent(name)}`,
    'X-Content-Type-Options': 'nosniff',
    'Content-Security-Policy': "default-src 'none'; sandbox",
    'Cache-Control': 'private, max-age=3600',
  });
}

/** Tasks, their labels and files. */
export function taskRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/tasks', (c) => c.json(tasksAnswer(store, signedIn(ctx, c).id, c.req.param('projectId'))));

  app.post('/projects/:projectId/tasks', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, createBody);
    const filing = body.reference_id !== undefined && body.file_reference === true;
    if (body.reference_id !== undefined) checkTaskSource(store, user.id, project.id, body.reference_id, filing);
    const task = createTask(store, user.id, project, {
      title: body.title,
      description: body.description,
      assignee_id: body.assignee_id,
      needs: body.needs ?? [],
      labels: body.labels ?? [],
      due_on: body.due_on,
      kind: (body.kind ?? 'task') as 'task' | 'bug',
      files: body.files ?? [],
    });
    if (filing) fileReference(store, user.id, project.id, body.reference_id!, task.number);
    return c.json(taskView(store, project, task), 201);
  });

  app.get('/projects/:projectId/tasks/:taskNumber', (c) =>
    c.json(taskDetail(store, signedIn(ctx, c).id, c.req.param('projectId'), taskNumber(c))),
  );

  app.post('/projects/:projectId/tasks/:taskNumber/block', async (c) => {
    const user = signedIn(ctx, c);
    const number = taskNumber(c);
    const body = await readBody(c, blockBody);
    blockTask(store, user.id, c.req.param('projectId'), number, body.person_id, body.reason);
    return noContent(c);
  });

  app.post('/projects/:projectId/tasks/:taskNumber/:action', async (c) => {
    const user = signedIn(ctx, c);
    const number = taskNumber(c);
    const action = c.req.param('action');
    if (!Object.hasOwn(ACTION_BODIES, action)) throw notFound('There is nothing at this address.');
    const check = ACTION_BODIES[action as ActionName];
    // Actions without a body may be sent with none.
    const body = (await readBody(c, (v, l) => check(v ?? {}, l)).catch((err) => {
      if (err instanceof ApiError && /has no body/.test(err.message)) return check({}, 'The request body');
      throw err;
    })) as Record<string, unknown>;
    taskAction(store, user.id, c.req.param('projectId'), number, action as ActionName, body);
    return noContent(c);
  });

  app.get('/projects/:projectId/labels', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    // Each with how many tasks use it: the picker orders by it.
    const uses = new Map<string, number>();
    for (const t of projectTasks(store, project.id)) for (const id of t.label_ids) uses.set(id, (uses.get(id) ?? 0) + 1);
    const labels = projectLabels(store, project.id).map((l) => ({ ...labelView(l), tasks: uses.get(l.id) ?? 0 }));
    return c.json({ labels, last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/labels', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, labelBody);
    return c.json(labelView(createLabel(store, user.id, project.id, body.name, body.color)), 201);
  });

  app.post('/projects/:projectId/files', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const name = c.req.query('name') ?? '';
    const bytes = await readBytes(c, TASK_FILE_MAX, 'Keep a file under 10 MB.');
    if (bytes.byteLength === 0) throw badRequest('The file is empty.');
    const file = storeTaskFile(store, user.id, project.id, name, c.req.header('Content-Type'), bytes);
    return c.json(fileView(file), 201);
  });

  app.get('/projects/:projectId/files/:fileId', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const file = taskFileOr404(store, project.id, c.req.param('fileId'));
    return fileResponse(c, file.name, file.content_type, file.bytes);
  });

  app.delete('/projects/:projectId/files/:fileId', (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    dropTaskFile(store, user.id, project.id, c.req.param('fileId'), (id) => taskKeepingFile(store, project.id, id));
    return noContent(c);
  });

  return app;
}
