import { Hono } from 'hono';
import { email, nullable, object, text } from '../http/schema.ts';
import {
  continueWithEmail,
  joinFromInvite,
  linkAbout,
  openLink,
  sendSignInLink,
  signIn,
  signInWithCode,
  signUp,
} from '../store/sign-in.ts';
import { badRequest } from '../http/errors.ts';
import { isAllowedOrigin } from '../http/cors.ts';
import { endApiToken, forgetSignIn } from '../store/account.ts';
import { OAUTH_PROVIDERS, redeemOAuthCode } from '../store/oauth.ts';
import { hashToken } from '../store/secrets.ts';
import { bearerToken, noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { revokeToken } from '../store/auth.ts';

const password = () => text({ min: 8, max: 200, trim: false });
const token = () => text({ min: 1, max: 200 });

const signUpBody = object({
  email: [email(), 'The email'],
  password: [password(), 'The password'],
  display_name: [text({ min: 1, max: 80 }), 'Your name'],
  workspace_name: [nullable(text({ min: 1, max: 80 })), 'The workspace name'],
  invite_token: [nullable(token()), 'The invite'],
});
const signInBody = object({
  email: [email(), 'The email'],
  password: [text({ min: 1, max: 200, trim: false }), 'The password'],
});
const emailBody = object({ email: [email(), 'The email'] });
const codeBody = object({
  email: [email(), 'The email'],
  code: [text({ pattern: /^\d{6}$/, patternMessage: 'The code is 6 digits.' }), 'The code'],
});
const linkBody = object({ token: [token(), 'The link'], password: [nullable(password()), 'The password'] });
const aboutBody = object({ token: [token(), 'The link'] });
const oauthBody = object({ code: [token(), 'The code'] });
const joinBody = object({
  invite_token: [token(), 'The invite'],
  email: [email(), 'The email'],
  display_name: [text({ min: 1, max: 80 }), 'Your name'],
});

/** A page address of the app to send the browser back to, without its fragment; nothing for any other. */
function returnAddress(value: string | undefined): string | null {
  if (!value) return null;
  try {
    const url = new URL(value);
    if (!isAllowedOrigin(url.origin) || (url.protocol !== 'http:' && url.protocol !== 'https:')) return null;
    url.hash = '';
    return url.toString();
  } catch {
    return null;
  }
}

export function authRoutes(ctx: ApiContext): Hono {
  const { store, settings } = ctx;
  const app = new Hono();
  app.post('/auth/sign-up', async (c) => c.json(await signUp(store, settings, await readBody(c, signUpBody))));
  app.post('/auth/sign-in', async (c) => c.json(await signIn(store, await readBody(c, signInBody))));
  app.post('/auth/email', async (c) => {
    continueWithEmail(store, settings, (await readBody(c, emailBody)).email);
    return noContent(c);
  });
  app.post('/auth/code', async (c) => {
    const body = await readBody(c, codeBody);
    return c.json(await signInWithCode(store, settings, body.email, body.code));
  });
  app.post('/auth/link', async (c) => {
    const body = await readBody(c, linkBody);
    return c.json(await openLink(store, settings, body.token, body.password));
  });
  app.post('/auth/link/about', async (c) => c.json(linkAbout(store, (await readBody(c, aboutBody)).token)));
  app.post('/auth/join', async (c) => c.json(joinFromInvite(store, await readBody(c, joinBody))));
  app.post('/auth/sign-out', (c) => {
    const token = bearerToken(c.req.header('Authorization'));
    // An API token is a sign-in of its own: signing out with it removes it.
    if (endApiToken(store, token)) return noContent(c);
    signedIn(ctx, c);
    revokeToken(store, token);
    forgetSignIn(store, hashToken(token));
    return noContent(c);
  });
  app.post('/auth/sign-in-link', async (c) => {
    sendSignInLink(store, settings, (await readBody(c, emailBody)).email);
    return noContent(c);
  });
  app.post('/auth/oauth/redeem', async (c) => c.json(redeemOAuthCode(store, (await readBody(c, oauthBody)).code)));
  // Where a provider button sends the page. No provider signs in here, so the page is sent back
  // with the reason in the fragment, where it reads a provider's answer; other addresses are refused.
  app.get('/auth/oauth/:provider', (c) => {
    const provider = c.req.param('provider');
    const back = returnAddress(c.req.query('return_to'));
    if (!back) throw badRequest('The address to come back to is not one of the app’s.');
    const message = OAUTH_PROVIDERS.includes(provider) ? 'That sign-in did not finish. Try again.' : 'This server does not sign in with that provider.';
    return c.redirect(`${back}#dovrel_oauth_error=${encodeURIComponent(message)}`, 302);
  });
  return app;
}
