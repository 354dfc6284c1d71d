import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { bool, int, nullable, object, optional, text } from '../http/schema.ts';
import { openSecretRequests, secretRequestWire } from '../store/asks.ts';
import { lastSeq } from '../store/event-log.ts';
import {
  changeEnvironment,
  deleteSecret,
  environmentWire,
  importSecrets,
  isEnvironment,
  lockSecret,
  prodLockOf,
  secretsOf,
  secretWire,
  setProdLock,
  setSecret,
  SETUP_COMMAND_MAX,
  type SecretEnvironment,
} from '../store/project-secrets.ts';
import { projectFor } from '../store/projects.ts';
import { keepsSecrets } from '../store/sealing.ts';
import { isWorkspaceAdmin } from '../store/workspaces.ts';
import { SECRET_VALUE_MAX } from '../store/dotenv.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { passkeyAnswer } from './passkeys.ts';

const valueBody = object({ value: [text({ min: 1, max: SECRET_VALUE_MAX, trim: false }), 'The value'] });
const importBody = object({
  environment: [text({ oneOf: ['dev', 'preview', 'prod'] }), 'The environment'],
  text: [text({ min: 1, max: 256 * 1024, trim: false }), 'The file'],
});
const lockBody = object({
  lock: [text({ oneOf: ['off', 'chosen', 'all'] }), 'The lock'],
  passkey: [optional(nullable(passkeyAnswer)), 'The passkey'],
});
const lockSecretBody = object({
  locked: [bool(), 'Locked'],
  passkey: [optional(nullable(passkeyAnswer)), 'The passkey'],
});
const environmentBody = object({
  setup_command: [optional(text({ max: SETUP_COMMAND_MAX, trim: false })), 'The setup command'],
  setup_minutes: [optional(int({ min: 1, max: 60 })), 'The time limit'],
  no_secrets: [optional(bool()), 'No secrets'],
  default_environment: [optional(text({ oneOf: ['dev', 'preview'] })), 'The default environment'],
});

function environmentParam(value: string): SecretEnvironment {
  if (!isEnvironment(value)) throw badRequest('The environment is dev, preview or prod.');
  return value;
}

/** A project's secrets (never their values) and its environment settings. */
export function secretRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/secrets', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    return c.json({
      secrets: secretsOf(store, project.id).map((s) => secretWire(store, s)),
      prod_lock: prodLockOf(store, project.id),
      may_approve: isWorkspaceAdmin(store, project.workspace_id, user.id),
      requests: openSecretRequests(store, project.id).map((r) => secretRequestWire(store, user.id, r)),
      available: keepsSecrets(store),
      last_seq: lastSeq(store, project.id),
    });
  });

  app.post('/projects/:projectId/secrets/import', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, importBody);
    return c.json(importSecrets(store, user.id, project, body.environment as SecretEnvironment, body.text));
  });

  app.put('/projects/:projectId/secrets/lock', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, lockBody);
    await setProdLock(store, user.id, project, body.lock as 'off' | 'chosen' | 'all', body.passkey ?? null);
    return c.json({ prod_lock: prodLockOf(store, project.id) });
  });

  app.put('/projects/:projectId/secrets/prod/:name/lock', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, lockSecretBody);
    await lockSecret(store, user.id, project, c.req.param('name'), body.locked, body.passkey ?? null);
    return noContent(c);
  });

  app.put('/projects/:projectId/secrets/:environment/:name', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const environment = environmentParam(c.req.param('environment'));
    const body = await readBody(c, valueBody);
    const result = setSecret(store, user.id, project, environment, c.req.param('name'), body.value);
    return c.json({ result });
  });

  app.delete('/projects/:projectId/secrets/:environment/:name', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    deleteSecret(store, user.id, project, environmentParam(c.req.param('environment')), c.req.param('name'));
    return noContent(c);
  });

  app.get('/projects/:projectId/environment', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    return c.json({ ...environmentWire(store, user.id, project), last_seq: lastSeq(store, project.id) });
  });

  app.patch('/projects/:projectId/environment', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, environmentBody);
    changeEnvironment(store, user.id, project, {
      setup_command: body.setup_command,
      setup_minutes: body.setup_minutes,
      no_secrets: body.no_secrets,
      default_environment: body.default_environment as 'dev' | 'preview' | undefined,
    });
    return c.json(environmentWire(store, user.id, project));
  });

  return app;
}
