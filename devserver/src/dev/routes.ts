import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { badRequest, notFound } from '../http/errors.ts';
import { nullable, object, text, type Check } from '../http/schema.ts';
import type { RequestLog } from '../http/request-log.ts';
import { userById } from '../store/auth.ts';
import { appendEvent } from '../store/event-log.ts';
import { outbox } from '../store/mail.ts';
import { projectById } from '../store/projects.ts';

const payload: Check<Record<string, unknown>> = (value, label) => {
  if (value === undefined || value === null) return {};
  if (typeof value !== 'object' || Array.isArray(value)) throw badRequest(`${label} must be a JSON object.`);
  return value as Record<string, unknown>;
};

const eventBody = object({
  project_id: [text({ min: 1 }), 'The project'],
  kind: [
    text({ pattern: /^[a-z][a-z_]*(\.[a-z][a-z_]*)+$/, patternMessage: 'The kind is a dotted name, like task.created.' }),
    'The kind',
  ],
  payload: [payload, 'The payload'],
  actor_id: [nullable(text({ min: 1 })), 'The actor'],
});

/** Development-only routes: what the server "mailed", a reset to the seed, recent requests, scripted events. */
export function devRoutes(ctx: ApiContext, requests: RequestLog): Hono {
  const { store } = ctx;
  const app = new Hono();
  app.get('/outbox', (c) => c.json(outbox(store)));
  app.post('/reset', (c) => {
    store.reset();
    return c.body(null, 204);
  });
  app.get('/requests', (c) => c.json({ requests: requests.list() }));
  app.post('/events', async (c) => {
    const body = await readBody(c, eventBody);
    if (!projectById(store, body.project_id)) throw notFound('That project does not exist.');
    if (body.actor_id !== null && !userById(store, body.actor_id)) throw notFound('That person does not exist.');
    return c.json(appendEvent(store, body.project_id, body.kind, body.actor_id, body.payload), 201);
  });
  return app;
}
