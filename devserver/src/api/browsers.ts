import { Hono } from 'hono';
import { object, text } from '../http/schema.ts';
import { approveBrowser, browserRequest, browserRequestState, connectedBrowsers, requestBrowser } from '../store/browsers.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';

const askBody = object({ name: [text({ min: 1, max: 80 }), 'The browser’s name'] });
const approveBody = object({ code: [text({ min: 1, max: 20 }), 'The code'] });

/** Browser connect: the extension's request, the connect page's approval, the connected browsers. */
export function browserRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  // The extension is not signed in when it asks; the person who approves the request is.
  app.post('/browsers/requests', async (c) => {
    const body = await readBody(c, askBody);
    return c.json(requestBrowser(store, body.name), 201);
  });

  app.get('/browsers/requests/:key/state', (c) => c.json({ state: browserRequestState(store, c.req.param('key')) }));

  app.get('/browsers/requests/:key', (c) => {
    signedIn(ctx, c);
    return c.json(browserRequest(store, c.req.param('key')));
  });

  app.post('/browsers/requests/:requestId/approve', async (c) => {
    const user = signedIn(ctx, c);
    const body = await readBody(c, approveBody);
    return c.json(approveBrowser(store, user.id, c.req.param('requestId'), body.code));
  });

  app.get('/browsers/connected', (c) => {
    const user = signedIn(ctx, c);
    return c.json({ names: connectedBrowsers(store, user.id) });
  });

  return app;
}
