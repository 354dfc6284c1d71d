import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { object, text } from '../http/schema.ts';
import {
  githubHookAnswer,
  githubHookDetails,
  githubHooksOf,
  isHookService,
  removeGithubHook,
  removeServiceHook,
  SECRET_MAX,
  serviceHooks,
  setServiceSecret,
  setUpGithubHook,
  setUpServiceHook,
} from '../store/hooks.ts';
import type { HookService } from '../store/hook-payloads.ts';
import { visibleProjects } from '../store/projects.ts';
import { workspaceUsage } from '../store/usage.ts';
import { workspaceFor } from '../store/workspaces.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const secretBody = object({ secret: text({ trim: false, max: SECRET_MAX * 2 }) });

function service(name: string): HookService {
  if (!isHookService(name)) throw badRequest('The service is “sentry” or “linear”.');
  return name;
}

/** Workspace administration: what the workspace used, and the project's webhooks. */
export function adminRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const address = () => ctx.settings.publicAddress ?? null;
  const app = new Hono();

  app.get('/workspaces/:workspaceId/usage', (c) => {
    const user = signedIn(ctx, c);
    return c.json(workspaceUsage(store, user.id, c.req.param('workspaceId')));
  });
  app.get('/workspaces/:workspaceId/github-hooks', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(githubHooksOf(store, user.id, visibleProjects(store, user.id, workspace.id)));
  });

  app.get('/projects/:projectId/github-hook/details', (c) => {
    const user = signedIn(ctx, c);
    return c.json(githubHookDetails(store, user.id, c.req.param('projectId'), address()));
  });
  app.get('/projects/:projectId/github-hook', (c) => {
    const user = signedIn(ctx, c);
    return c.json(githubHookAnswer(store, user.id, c.req.param('projectId')));
  });
  app.post('/projects/:projectId/github-hook', (c) => {
    const user = signedIn(ctx, c);
    return c.json(setUpGithubHook(store, user.id, c.req.param('projectId'), address()));
  });
  app.delete('/projects/:projectId/github-hook', (c) => {
    const user = signedIn(ctx, c);
    removeGithubHook(store, user.id, c.req.param('projectId'));
    return noContent(c);
  });

  app.get('/projects/:projectId/services', (c) => {
    const user = signedIn(ctx, c);
    return c.json(serviceHooks(store, user.id, c.req.param('projectId'), address()));
  });
  app.post('/projects/:projectId/services/:service', (c) => {
    const user = signedIn(ctx, c);
    return c.json(setUpServiceHook(store, user.id, c.req.param('projectId'), service(c.req.param('service')), address()));
  });
  app.put('/projects/:projectId/services/:service/secret', async (c) => {
    const user = signedIn(ctx, c);
    const which = service(c.req.param('service'));
    const body = await readBody(c, secretBody);
    setServiceSecret(store, user.id, c.req.param('projectId'), which, body.secret);
    return noContent(c);
  });
  app.delete('/projects/:projectId/services/:service', (c) => {
    const user = signedIn(ctx, c);
    removeServiceHook(store, user.id, c.req.param('projectId'), service(c.req.param('service')));
    return noContent(c);
  });
  return app;
}
