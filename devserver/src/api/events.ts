import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { queryInt, signedIn, type ApiContext } from './context.ts';
import { eventsAfter, eventsBefore, lastSeq } from '../store/event-log.ts';
import { projectFor } from '../store/projects.ts';

const MAX_PAGE = 1000;

export function eventRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  // One path for both directions: "after" pages forward (oldest first), otherwise backward from "before".
  app.get('/projects/:projectId/events', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const after = queryInt(c, 'after', null, 0, Number.MAX_SAFE_INTEGER);
    const before = queryInt(c, 'before', null, 1, Number.MAX_SAFE_INTEGER);
    if (after !== null && before !== null) throw badRequest('Ask for events after a seq or before one, not both.');
    const limit = queryInt(c, 'limit', after !== null ? 500 : 100, 1, MAX_PAGE)!;
    const events =
      after !== null ? eventsAfter(store, project.id, after, limit) : eventsBefore(store, project.id, before, limit);
    return c.json({ events, last_seq: lastSeq(store, project.id) });
  });

  return app;
}
