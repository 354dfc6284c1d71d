import { Hono } from 'hono';
import type { ApiContext } from './context.ts';

export function infoRoutes(ctx: ApiContext): Hono {
  const app = new Hono();
  app.get('/info', (c) =>
    c.json({
      sign_up_open: ctx.settings.signUpOpen,
      sends_email: ctx.settings.sendsEmail,
      version: ctx.settings.version,
      sign_in_with: [],
    }),
  );
  return app;
}
