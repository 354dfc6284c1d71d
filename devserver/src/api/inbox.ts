import { Hono } from 'hono';
import { list, object, text } from '../http/schema.ts';
import { doneOf, INBOX_KINDS, inboxFilterOf, inboxOf, setInboxFilter } from '../store/inbox.ts';
import { workspaceFor } from '../store/workspaces.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';

const filterBody = object({
  hidden_kinds: [list(text({ min: 1, max: 40 }), { max: INBOX_KINDS.length }), 'The hidden kinds'],
  hidden_projects: [list(text({ min: 1, max: 100 }), { max: 500 }), 'The hidden projects'],
});

/** The workspace inbox, its Done list and the reader's filter. */
export function inboxRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/workspaces/:workspaceId/inbox', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(inboxOf(store, user.id, workspace.id));
  });

  app.get('/workspaces/:workspaceId/done', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(doneOf(store, user.id, workspace.id));
  });

  app.get('/workspaces/:workspaceId/inbox/filter', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json(inboxFilterOf(store, user.id, workspace.id));
  });

  app.put('/workspaces/:workspaceId/inbox/filter', async (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    const body = await readBody(c, filterBody);
    return c.json(setInboxFilter(store, user.id, workspace.id, body));
  });

  return app;
}
