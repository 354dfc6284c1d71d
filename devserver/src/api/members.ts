import { Hono } from 'hono';
import { email, nullable, object, text } from '../http/schema.ts';
import { addMember, inviteLink, listInvites, sendInviteAgain, withdrawInvite } from '../store/people.ts';
import { projectFor } from '../store/projects.ts';
import { addProjectPerson, projectPeopleView, removeProjectPerson } from '../store/project-people.ts';
import type { ProjectRole, WorkspaceRole } from '../store/types.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { workspaceFor } from '../store/workspaces.ts';

const addBody = object({
  email: [email(), 'The email'],
  role: [text({ oneOf: ['admin', 'member', 'guest'] }), 'The role'],
  project_id: [nullable(text({ min: 1 })), 'The project'],
});

const projectPersonBody = object({
  email: [email(), 'The email'],
  role: [nullable(text({ oneOf: ['admin', 'member'] })), 'The role'],
});

/** Adding people to a workspace and its projects, and the invites of addresses without an account. */
export function memberRoutes(ctx: ApiContext): Hono {
  const { store, settings } = ctx;
  const app = new Hono();

  app.post('/workspaces/:workspaceId/members', async (c) => {
    const user = signedIn(ctx, c);
    workspaceFor(store, user.id, c.req.param('workspaceId'));
    const body = await readBody(c, addBody);
    return c.json(
      addMember(store, settings, user.id, c.req.param('workspaceId'), { ...body, role: body.role as WorkspaceRole }),
    );
  });

  app.get('/workspaces/:workspaceId/invites', (c) =>
    c.json(listInvites(store, signedIn(ctx, c).id, c.req.param('workspaceId'))),
  );

  app.delete('/workspaces/:workspaceId/invites/:inviteId', (c) => {
    withdrawInvite(store, signedIn(ctx, c).id, c.req.param('workspaceId'), c.req.param('inviteId'));
    return noContent(c);
  });

  app.post('/workspaces/:workspaceId/invites/:inviteId/send', (c) => {
    sendInviteAgain(store, settings, signedIn(ctx, c).id, c.req.param('workspaceId'), c.req.param('inviteId'));
    return noContent(c);
  });

  app.post('/workspaces/:workspaceId/invites/:inviteId/link', (c) =>
    c.json(inviteLink(store, settings, signedIn(ctx, c).id, c.req.param('workspaceId'), c.req.param('inviteId'))),
  );

  app.get('/projects/:projectId/people', (c) =>
    c.json(projectPeopleView(store, signedIn(ctx, c).id, c.req.param('projectId'))),
  );

  app.post('/projects/:projectId/people', async (c) => {
    const user = signedIn(ctx, c);
    projectFor(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, projectPersonBody);
    addProjectPerson(store, user.id, c.req.param('projectId'), body.email, body.role as ProjectRole | null);
    return noContent(c);
  });

  app.delete('/projects/:projectId/people/:userId', (c) => {
    removeProjectPerson(store, signedIn(ctx, c).id, c.req.param('projectId'), c.req.param('userId'));
    return noContent(c);
  });

  return app;
}
