import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { badRequest, notFound } from '../http/errors.ts';
import { email, list, nullable, object, text, type Check } from '../http/schema.ts';
import type { RequestLog } from '../http/request-log.ts';
import { userByEmail, userById } from '../store/auth.ts';
import { appendEvent } from '../store/event-log.ts';
import { outbox } from '../store/mail.ts';
import { makeOAuthCode } from '../store/oauth.ts';
import { projectById } from '../store/projects.ts';
import { appendSessionEvent, sessionById } from '../store/sessions.ts';

const payload: Check<Record<string, unknown>> = (value, label) => {
  if (value === undefined || value === null) return {};
  if (typeof value !== 'object' || Array.isArray(value)) throw badRequest(`${label} must be a JSON object.`);
  return value as Record<string, unknown>;
};

const oauthCodeBody = object({ email: [email(), 'The email'] });

const eventBody = object({
  project_id: [text({ min: 1 }), 'The project'],
  kind: [
    text({ pattern: /^[a-z][a-z_]*(\.[a-z][a-z_]*)+$/, patternMessage: 'The kind is a dotted name, like task.created.' }),
    'The kind',
  ],
  payload: [payload, 'The payload'],
  actor_id: [nullable(text({ min: 1 })), 'The actor'],
});

// Scripted session events, so a test can build a long session without playing every turn.
const sessionUpdate: Check<Record<string, unknown>> = (value, label) => {
  const update = payload(value, label);
  if (typeof update.type !== 'string' || update.type === '') throw badRequest(`${label} needs a type.`);
  return update;
};
const sessionEventsBody = object({ updates: [list(sessionUpdate, { max: 5000 }), 'The updates'] });

/** Development-only routes: what the server "mailed", a reset to the seed, recent requests, scripted project and session events. */
export function devRoutes(ctx: ApiContext, requests: RequestLog): Hono {
  const { store } = ctx;
  const app = new Hono();
  app.get('/outbox', (c) => c.json(outbox(store)));
  app.post('/reset', (c) => {
    store.reset();
    return c.body(null, 204);
  });
  app.get('/requests', (c) => c.json({ requests: requests.list() }));
  // The one-time code an outside provider's return would hand the page, for an account here.
  app.post('/oauth-code', async (c) => {
    const { email: address } = await readBody(c, oauthCodeBody);
    const user = userByEmail(store, address);
    if (!user) throw notFound('Nobody has that email here.');
    return c.json({ code: makeOAuthCode(store, user.id) }, 201);
  });
  app.post('/events', async (c) => {
    const body = await readBody(c, eventBody);
    if (!projectById(store, body.project_id)) throw notFound('That project does not exist.');
    if (body.actor_id !== null && !userById(store, body.actor_id)) throw notFound('That person does not exist.');
    return c.json(appendEvent(store, body.project_id, body.kind, body.actor_id, body.payload), 201);
  });
  app.post('/sessions/:sessionId/events', async (c) => {
    const { updates } = await readBody(c, sessionEventsBody);
    const sessionId = c.req.param('sessionId');
    if (!sessionById(store, sessionId)) throw notFound('That session does not exist.');
    let seq = 0;
    for (const update of updates) seq = appendSessionEvent(store, sessionId, { update }).seq;
    return c.json({ last_seq: seq }, 201);
  });
  return app;
}
