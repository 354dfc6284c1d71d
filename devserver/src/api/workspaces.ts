import { findReferences } from '../store/canvas.ts';
import { Hono } from 'hono';
import { bool, nullable, object, text } from '../http/schema.ts';
import { createProject, KEY_PATTERN, visibleProjects } from '../store/projects.ts';
import { memberView, projectView, summaryView, workspaceView } from '../store/views.ts';
import { projectTasks } from '../store/tasks-state.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';
import { createWorkspace, workspaceFor } from '../store/workspaces.ts';

export const COLOR_PATTERN = /^#[0-9a-fA-F]{6}$/;

const workspaceBody = object({ name: [text({ min: 1, max: 80 }), 'The name'] });
const projectBody = object({
  name: [text({ min: 1, max: 80 }), 'The name'],
  key: [
    nullable(text({ pattern: KEY_PATTERN, patternMessage: 'The key is 1 to 6 capital letters or digits, like BIL.' })),
    'The key',
  ],
  color: [text({ pattern: COLOR_PATTERN, patternMessage: 'The colour must be a hex colour, like #3e63dd.' }), 'The colour'],
  goal: [nullable(text({ max: 280 })), 'The goal'],
  repository: [
    nullable(object({ machine_id: [text({ min: 1 }), 'The machine'], folder: [text({ min: 1 }), 'The folder'] })),
    'The repository',
  ],
  open_to_workspace: [bool(), 'Who can open it'],
});

export function workspaceRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.post('/workspaces', async (c) => {
    const user = signedIn(ctx, c);
    const { name } = await readBody(c, workspaceBody);
    const workspace = createWorkspace(store, user.id, name);
    return c.json(workspaceView(store, workspace.id, user.id), 201);
  });

  app.get('/workspaces/:workspaceId/members', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(memberView(store, workspace.id));
  });

  app.get('/workspaces/:workspaceId/projects', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(visibleProjects(store, user.id, workspace.id).map((p) => projectView(store, p)));
  });

  app.get('/workspaces/:workspaceId/project-summaries', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(visibleProjects(store, user.id, workspace.id).map((p) => summaryView(store, p, user.id)));
  });

  app.post('/workspaces/:workspaceId/projects', async (c) => {
    const user = signedIn(ctx, c);
    workspaceFor(store, user.id, c.req.param('workspaceId'));
    const body = await readBody(c, projectBody);
    const project = createProject(store, user.id, c.req.param('workspaceId'), body);
    return c.json(projectView(store, project), 201);
  });

  // Finds by name among what the person can open.
  app.get('/workspaces/:workspaceId/find', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    const q = (c.req.query('q') ?? '').trim().toLowerCase();
    const projects = visibleProjects(store, user.id, workspace.id).filter((p) => p.status !== 'archived');
    const tasks =
      q === ''
        ? []
        : projects.flatMap((p) =>
            projectTasks(store, p.id)
              .filter((t) => t.title.toLowerCase().includes(q) || `${p.key}-${t.number}`.toLowerCase() === q)
              .map((t) => ({
                project_id: p.id,
                project_key: p.key,
                number: t.number,
                title: t.title,
                name: `${p.key}-${t.number}`,
              })),
          );
    const keys = new Map(projects.map((p) => [p.id, p.key]));
    const references = findReferences(store, user.id, new Set(keys.keys()), q, 20).map((r) => ({ id: r.id, title: r.title || r.url, project_key: keys.get(r.project_id) }));
    return c.json({ tasks: tasks.slice(0, 20), sessions: [], bots: [], references });
  });

  return app;
}
