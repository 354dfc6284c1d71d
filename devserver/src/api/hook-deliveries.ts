// Where outside services deliver: /hooks/<github|sentry|linear>/<path>, no sign-in (the signature is
// the proof). The body is read as bytes up to its limit, so the signature is checked on exactly what
// came and a body over the limit is never read whole.
import type { Context } from 'hono';
import { Hono } from 'hono';
import { receiveDelivery, refuseOversized, type DeliveryAnswer } from '../store/hook-deliveries.ts';
import { hookAtPath } from '../store/hooks.ts';
import { readBytesUpTo, type ApiContext } from './context.ts';

/** The most a delivery may hold. */
export const DELIVERY_LIMIT = 1024 * 1024;

function answer(c: Context, result: DeliveryAnswer): Response {
  const body = result.status === 200 ? { ok: true, started: result.started ?? [] } : { error: { code: result.code, message: result.message } };
  return c.json(body, result.status);
}

export function hookDeliveryRoutes(ctx: ApiContext, limit = DELIVERY_LIMIT): Hono {
  const { store } = ctx;
  const app = new Hono();
  app.post('/:kind/:pathId', async (c) => {
    const target = hookAtPath(store, c.req.param('kind'), c.req.param('pathId'));
    if (!target) return c.json({ error: { code: 'not_found', message: 'There is no webhook at this address.' } }, 404);
    const header = (name: string) => c.req.header(name);
    const body = await readBytesUpTo(c, limit);
    if (body === null) return answer(c, refuseOversized(store, target, { header }, limit));
    // The hook may have been set up again while the body came: the address read first still decides.
    const still = hookAtPath(store, target.kind, c.req.param('pathId'));
    if (!still) return c.json({ error: { code: 'not_found', message: 'There is no webhook at this address.' } }, 404);
    return answer(c, receiveDelivery(store, still, { header, body }));
  });
  return app;
}
