import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { bool, nullable, object, optional, text } from '../http/schema.ts';
import { KEY_PATTERN, projectFor, setProjectStatus, updateProject } from '../store/projects.ts';
import { WORKING_STATUSES, type ProjectStatus } from '../store/types.ts';
import { projectView } from '../store/views.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { COLOR_PATTERN } from './workspaces.ts';

const changeBody = object({
  name: [optional(text({ min: 1, max: 80 })), 'The name'],
  key: [
    optional(text({ pattern: KEY_PATTERN, patternMessage: 'The key is 1 to 6 capital letters or digits, like BIL.' })),
    'The key',
  ],
  goal: [optional(nullable(text({ max: 280 }))), 'The goal'],
  color: [
    optional(text({ pattern: COLOR_PATTERN, patternMessage: 'The colour must be a hex colour, like #3e63dd.' })),
    'The colour',
  ],
  open_to_workspace: [optional(bool()), 'Who can open it'],
});
const statusBody = object({
  status: [text({ oneOf: WORKING_STATUSES as string[] }), 'The status'],
});

export function projectRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.patch('/projects/:projectId', async (c) => {
    const user = signedIn(ctx, c);
    projectFor(store, user.id, c.req.param('projectId'));
    const change = await readBody(c, changeBody);
    if (Object.values(change).every((v) => v === undefined)) {
      throw badRequest('Nothing to change: send a name, key, goal, colour or who can open it.');
    }
    return c.json(projectView(store, updateProject(store, user.id, c.req.param('projectId'), change)));
  });

  app.post('/projects/:projectId/status', async (c) => {
    const user = signedIn(ctx, c);
    projectFor(store, user.id, c.req.param('projectId'));
    const { status } = await readBody(c, statusBody);
    setProjectStatus(store, user.id, c.req.param('projectId'), status as ProjectStatus);
    return noContent(c);
  });

  return app;
}
