import { Hono } from 'hono';
import { openSession, ownSession } from '../store/sessions.ts';
import { stopWatching, watchDetail, watchMore } from '../store/pulls.ts';
import { noContent, signedIn, type ApiContext } from './context.ts';

/** The pull-request watch of a session: its detail, and the owner's stop and "more rounds". */
export function pullRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();
  app.get('/sessions/:sessionId/watch', (c) => {
    const user = signedIn(ctx, c);
    return c.json(watchDetail(store, openSession(store, user.id, c.req.param('sessionId'))));
  });
  app.post('/sessions/:sessionId/watch/stop', (c) => {
    const user = signedIn(ctx, c);
    stopWatching(store, ownSession(store, user.id, c.req.param('sessionId'), 'stop watching its pull request'), user.id);
    return noContent(c);
  });
  app.post('/sessions/:sessionId/watch/more', (c) => {
    const user = signedIn(ctx, c);
    watchMore(store, ownSession(store, user.id, c.req.param('sessionId'), 'give its watch more rounds'));
    return noContent(c);
  });
  return app;
}
