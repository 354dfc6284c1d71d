import { Hono, type Context } from 'hono';
import { bool, email, int, list, nullable, object, optional, text } from '../http/schema.ts';
import {
  apiTokensOf,
  changeEmail,
  changeNotices,
  changePassword,
  changePreferences,
  changeProfile,
  endSignIn,
  forgetDevice,
  makeApiToken,
  noteDevice,
  noticeSettings,
  registerDevice,
  removeApiToken,
  sendChangeLinkAgain,
  sendConfirmCode,
  sendConfirmLink,
  signInsOf,
} from '../store/account.ts';
import { hashToken } from '../store/secrets.ts';
import { bearerToken, noContent, readBody, signedIn, type ApiContext } from './context.ts';

const profileBody = object({ display_name: [text({ min: 1, max: 80 }), 'Your name'] });
const passwordBody = object({
  current: [text({ max: 200, trim: false }), 'The current password'],
  new: [text({ min: 8, max: 200, trim: false }), 'The new password'],
});
const preferencesBody = object({ hold_to_approve: [bool(), 'Hold to approve'] });
const emailBody = object({
  email: [email(), 'The new email'],
  password: [text({ max: 200, trim: false }), 'The password'],
  code: [text({ pattern: /^\d{6}$/, patternMessage: 'The code is 6 digits.' }), 'The code'],
});
const tokenBody = object({
  name: [text({ min: 1, max: 60 }), 'The name'],
  read_only: [bool(), 'Whether it only reads'],
  days: [optional(int({ min: 1, max: 365 })), 'When it ends'],
});
const deviceBody = object({
  push_token: [text({ min: 1, max: 4096 }), 'The push token'],
  platform: [nullable(text({ min: 1, max: 40 })), 'The platform'],
  name: [nullable(text({ min: 1, max: 80 })), 'The device name'],
});
const noticesBody = object({ email: [list(text({ min: 1, max: 40 }), { max: 20 }), 'The kinds mailed'] });

/** The signed-in account ("/me"): profile, password, email, sign-ins, API tokens, notices, preferences. */
export function accountRoutes(ctx: ApiContext): Hono {
  const { store, settings } = ctx;
  const app = new Hono();

  // The person, and the hash of the sign-in that asks; the device it names is remembered for "Signed in".
  const who = (c: Context) => {
    const user = signedIn(ctx, c);
    const hash = hashToken(bearerToken(c.req.header('Authorization')));
    noteDevice(store, hash, c.req.header('User-Agent'));
    return { user, hash };
  };

  app.patch('/me', async (c) => {
    const { user } = who(c);
    changeProfile(store, user, (await readBody(c, profileBody)).display_name);
    return noContent(c);
  });
  app.patch('/me/preferences', async (c) => {
    const { user } = who(c);
    changePreferences(user, await readBody(c, preferencesBody));
    return noContent(c);
  });
  app.post('/me/password', async (c) => {
    const { user, hash } = who(c);
    const body = await readBody(c, passwordBody);
    await changePassword(store, user, hash, body.current, body.new);
    return noContent(c);
  });
  app.post('/me/email', async (c) => {
    const { user } = who(c);
    changeEmail(store, settings, user, await readBody(c, emailBody));
    return noContent(c);
  });
  app.post('/me/email/confirm', (c) => {
    sendConfirmLink(store, settings, who(c).user);
    return noContent(c);
  });
  app.post('/me/email/again', (c) => {
    sendChangeLinkAgain(store, settings, who(c).user);
    return noContent(c);
  });
  app.post('/me/confirm-code', (c) => {
    sendConfirmCode(store, settings, who(c).user);
    return noContent(c);
  });
  app.get('/me/sign-ins', (c) => {
    const { user, hash } = who(c);
    return c.json({ sign_ins: signInsOf(store, user.id, hash) });
  });
  app.delete('/me/sign-ins/:id', (c) => {
    endSignIn(store, who(c).user.id, c.req.param('id'));
    return noContent(c);
  });
  app.get('/me/api-tokens', (c) => c.json({ tokens: apiTokensOf(store, who(c).user.id) }));
  app.post('/me/api-tokens', async (c) => {
    const { user } = who(c);
    return c.json(makeApiToken(store, user, await readBody(c, tokenBody)), 201);
  });
  app.delete('/me/api-tokens/:id', (c) => {
    removeApiToken(store, who(c).user.id, c.req.param('id'));
    return noContent(c);
  });
  // The device this sign-in gets pushed notices on.
  app.post('/me/device', async (c) => {
    const { hash } = who(c);
    registerDevice(store, hash, await readBody(c, deviceBody));
    return noContent(c);
  });
  app.delete('/me/device', (c) => {
    forgetDevice(store, who(c).hash);
    return noContent(c);
  });
  app.get('/me/notices', (c) => c.json(noticeSettings(store, settings, who(c).user)));
  app.put('/me/notices', async (c) => {
    const { user } = who(c);
    return c.json(changeNotices(store, settings, user, (await readBody(c, noticesBody)).email));
  });
  return app;
}
