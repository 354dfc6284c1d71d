import { Hono } from 'hono';
import { isAllowedOrigin } from '../http/cors.ts';
import { badRequest } from '../http/errors.ts';
import { object, text, type Check } from '../http/schema.ts';
import { takeConfirmCode } from '../store/account.ts';
import {
  addPasskey,
  ceremonySite,
  makeHandoff,
  passkeyList,
  passkeyOptions,
  redeemHandoff,
  removePasskey,
  verifyPasskeyAnswer,
  type PasskeyAction,
} from '../store/passkeys.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const id = () => text({ min: 1, max: 200 });
const b64url = () => text({ min: 1, max: 16384, pattern: /^[A-Za-z0-9_-]+$/, patternMessage: 'A passkey value is not Base64url text.' });

const field = (value: Record<string, unknown>, name: string, label: string): string => id()(value[name], label);

/** What a passkey is asked for: making one, or approving one of the protected actions. */
export const passkeyAction: Check<PasskeyAction> = (value, label) => {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest(`${label} must be a JSON object.`);
  const v = value as Record<string, unknown>;
  switch (v.type) {
    case 'register':
      return { type: 'register' };
    case 'approve':
      return { type: 'approve', request_id: field(v, 'request_id', 'The request') };
    case 'lock': {
      const lock = text({ oneOf: ['off', 'chosen', 'all'] })(v.lock, 'The lock');
      return { type: 'lock', project_id: field(v, 'project_id', 'The project'), lock: lock as 'off' | 'chosen' | 'all' };
    }
    case 'unlock':
      return { type: 'unlock', project_id: field(v, 'project_id', 'The project'), name: field(v, 'name', 'The secret') };
    default:
      throw badRequest(`${label} must be one of “register”, “approve”, “lock”, “unlock”.`);
  }
};

const optionsBody = object({ action: [passkeyAction, 'The action'] });
const addBody = object({
  challenge_id: [id(), 'The challenge'],
  credential_id: [b64url(), 'The credential'],
  client_data_json: [b64url(), 'The client data'],
  attestation_object: [b64url(), 'The attestation'],
  password: [text({ max: 200, trim: false }), 'The password'],
  code: [text({ max: 20 }), 'The code'],
});
export const passkeyAnswer = object({
  challenge_id: [id(), 'The challenge'],
  credential_id: [b64url(), 'The credential'],
  client_data_json: [b64url(), 'The client data'],
  authenticator_data: [b64url(), 'The authenticator data'],
  signature: [b64url(), 'The signature'],
});
const handoffBody = object({ code: [id(), 'The code'] });

export function passkeyRoutes(ctx: ApiContext): Hono {
  const { store, settings } = ctx;
  const app = new Hono();
  app.post('/me/passkeys/options', async (c) => {
    const user = signedIn(ctx, c);
    const { action } = await readBody(c, optionsBody);
    return c.json(passkeyOptions(store, user, action, ceremonySite(c.req.header('Origin'), isAllowedOrigin)));
  });
  app.post('/me/passkeys', async (c) => {
    const user = signedIn(ctx, c);
    const body = await readBody(c, addBody);
    const proof = { sendsEmail: settings.sendsEmail, takeCode: (u: typeof user, code: string) => takeConfirmCode(store, u, code) };
    return c.json(await addPasskey(store, user, body, proof, c.req.header('User-Agent')));
  });
  app.get('/me/passkeys', (c) => c.json(passkeyList(store, signedIn(ctx, c))));
  app.delete('/me/passkeys/:passkeyId', (c) => {
    removePasskey(store, signedIn(ctx, c), c.req.param('passkeyId'));
    return noContent(c);
  });
  app.post('/me/handoff', (c) => c.json(makeHandoff(store, signedIn(ctx, c))));
  app.post('/auth/handoff', async (c) => c.json(redeemHandoff(store, (await readBody(c, handoffBody)).code)));
  return app;
}

const checkBody = object({ action: [passkeyAction, 'The action'], passkey: [passkeyAnswer, 'The passkey'] });

/**
 * Development only: checks a passkey answer for an action the way the protected operations do, so
 * tests can prove an approval ceremony end to end before those operations exist.
 */
export function passkeyDevRoutes(ctx: ApiContext): Hono {
  const app = new Hono();
  app.post('/passkeys/check', async (c) => {
    const user = signedIn(ctx, c);
    const { action, passkey } = await readBody(c, checkBody);
    if (action.type === 'register') throw badRequest('A new passkey is added with addPasskey.');
    const used = await verifyPasskeyAnswer(ctx.store, user, passkey, action);
    return c.json({ ok: true, passkey: used.name });
  });
  return app;
}
