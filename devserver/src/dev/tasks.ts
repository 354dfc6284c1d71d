import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { notFound } from '../http/errors.ts';
import { int, object, text } from '../http/schema.ts';
import { expireLeases, taskByNumber } from '../store/tasks.ts';

const leaseBody = object({
  project_id: [text({ min: 1 }), 'The project'],
  number: [int({ min: 1 }), 'The task'],
});

/** Development-only: a claim's lease runs out now, as if nobody renewed it, so a test need not wait. */
export function taskDevRoutes(ctx: ApiContext): Hono {
  const app = new Hono();
  app.post('/tasks/lease-runs-out', async (c) => {
    const body = await readBody(c, leaseBody);
    const task = taskByNumber(ctx.store, body.project_id, body.number);
    if (!task || task.state !== 'claimed') throw notFound('No claimed task has that number there.');
    task.lease_expires_at = ctx.store.now();
    expireLeases(ctx.store, body.project_id);
    return c.json({ state: task.state });
  });
  return app;
}
