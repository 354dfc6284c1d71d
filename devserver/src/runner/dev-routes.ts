import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { notFound } from '../http/errors.ts';
import { email, object } from '../http/schema.ts';
import { newJoinToken } from '../store/machines.ts';
import { userByEmail } from '../store/auth.ts';

const joinBody = object({ email: [email(), 'The email'] });

/** Development only: a personal join token for an account, so tests and `make run` can join a runner. */
export function runnerDevRoutes(ctx: ApiContext): Hono {
  const app = new Hono();
  app.post('/join-token', async (c) => {
    const { email: address } = await readBody(c, joinBody);
    const user = userByEmail(ctx.store, address);
    if (!user) throw notFound('Nobody has that email here.');
    return c.json(newJoinToken(ctx.store, user.id, null), 201);
  });
  return app;
}
