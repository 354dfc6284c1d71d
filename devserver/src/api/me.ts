import { Hono } from 'hono';
import { meView } from '../store/views.ts';
import { signedIn, type ApiContext } from './context.ts';

export function meRoutes(ctx: ApiContext): Hono {
  const app = new Hono();
  app.get('/me', (c) => c.json(meView(ctx.store, signedIn(ctx, c), ctx.settings.sendsEmail)));
  return app;
}
