import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { lastSeq } from '../store/event-log.ts';
import { changeTaskView, deleteTaskView, saveTaskView, taskViewsFor, viewWire, type ViewFields } from '../store/task-views.ts';
import { readableProject, writableProject } from '../store/tasks.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const fields = (value: unknown, label: string): ViewFields => {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest(`${label} must be a JSON object.`);
  return value as ViewFields;
};

/** Saved task views: listed for the reader, made, renamed or changed, and deleted by their owner. */
export function taskViewRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/views', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ views: taskViewsFor(store, user.id, project.id).map((v) => viewWire(store, v)), last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/views', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, fields);
    return c.json(viewWire(store, saveTaskView(store, user.id, project.id, body)), 201);
  });

  app.patch('/projects/:projectId/views/:viewId', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, fields);
    return c.json(viewWire(store, changeTaskView(store, user.id, project.id, c.req.param('viewId'), body)));
  });

  app.delete('/projects/:projectId/views/:viewId', (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    deleteTaskView(store, user.id, project.id, c.req.param('viewId'));
    return noContent(c);
  });

  return app;
}
