import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { object, optional, text } from '../http/schema.ts';
import { changeTemplate, deleteTemplate, saveTemplate, templateFor, templatesOf, templateView } from '../store/session-templates.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { lastSeq } from '../store/event-log.ts';
import { projectFor } from '../store/projects.ts';

const saveBody = object({ body: [text({ min: 1, max: 32_000 }), 'The words'] });
const changeBody = object({
  name: [optional(text({ min: 1, max: 120 })), 'The name'],
  body: [optional(text({ min: 1, max: 32_000 })), 'The words'],
});

/** Project-wide texts a new session can start from. */
export function sessionTemplateRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/session-templates', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const templates = templatesOf(store, project.id);
    return c.json({ templates: templates.map((t) => templateView(store, t, user.id, project)), last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/session-templates', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const { body } = await readBody(c, saveBody);
    if (project.status === 'archived') throw badRequest(`${project.name} is archived, so no template is saved in it.`);
    return c.json(templateView(store, saveTemplate(store, user.id, project, body), user.id, project), 201);
  });

  app.patch('/projects/:projectId/session-templates/:templateId', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const template = templateFor(store, user.id, project, c.req.param('templateId'), true);
    const change = await readBody(c, changeBody);
    if (change.name === undefined && change.body === undefined) throw badRequest('Nothing to change: send a name or words.');
    changeTemplate(store, user.id, project, template, change);
    return noContent(c);
  });

  app.delete('/projects/:projectId/session-templates/:templateId', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const template = templateFor(store, user.id, project, c.req.param('templateId'), true);
    deleteTemplate(store, user.id, project, template);
    return noContent(c);
  });

  return app;
}
