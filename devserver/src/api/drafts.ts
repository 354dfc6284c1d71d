import { Hono } from 'hono';
import { bool, nullable, object, text } from '../http/schema.ts';
import { checkParts, createFromDraft, deleteDraft, IDEA_MAX, NAME_MAX, readDraft, saveDraft, startDraft } from '../store/drafts.ts';
import { projectView } from '../store/views.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const startBody = object({
  idea: [text({ min: 1, max: IDEA_MAX }), 'The idea'],
  name: [nullable(text({ min: 1, max: NAME_MAX })), 'The name'],
});
const saveBody = object({
  name: [text({ min: 1, max: NAME_MAX }), 'The name'],
  draft: [checkParts, 'The draft'],
});
const createBody = object({
  repository: [
    nullable(object({ machine_id: [text({ min: 1 }), 'The machine'], folder: [text({ min: 1 }), 'The folder'] })),
    'The repository',
  ],
  open_to_workspace: [bool(), 'Who can open it'],
});

export function draftRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.post('/workspaces/:workspaceId/drafts', async (c) => {
    const user = signedIn(ctx, c);
    const { idea, name } = await readBody(c, startBody);
    const project = startDraft(store, user.id, c.req.param('workspaceId'), idea, name);
    return c.json({ project: projectView(store, project) }, 201);
  });

  app.get('/projects/:projectId/draft', (c) => {
    const user = signedIn(ctx, c);
    const { project, draft } = readDraft(store, user.id, c.req.param('projectId'));
    return c.json({ project: projectView(store, project), draft });
  });

  app.put('/projects/:projectId/draft', async (c) => {
    const user = signedIn(ctx, c);
    const { name, draft } = await readBody(c, saveBody);
    saveDraft(store, user.id, c.req.param('projectId'), name.trim(), draft);
    return noContent(c);
  });

  app.delete('/projects/:projectId/draft', (c) => {
    const user = signedIn(ctx, c);
    deleteDraft(store, user.id, c.req.param('projectId'));
    return noContent(c);
  });

  app.post('/projects/:projectId/draft/create', async (c) => {
    const user = signedIn(ctx, c);
    const { repository, open_to_workspace } = await readBody(c, createBody);
    const { project } = createFromDraft(store, user.id, c.req.param('projectId'), repository, open_to_workspace);
    return c.json(projectView(store, project));
  });

  return app;
}
