// Signing in with an outside provider: the provider's return hands the browser a one-time code,
// which the page redeems for a sign-in. This server offers no provider; its development routes
// make codes the way a provider's return would, so the redeeming is real.
import { badRequest } from '../http/errors.ts';
import { issueToken, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken, newToken, sameHash } from './secrets.ts';

export const OAUTH_CODE_LIFETIME_MS = 2 * 60 * 1000;

interface OAuthCode {
  hash: string;
  user_id: string;
  expires_at: number;
}

export const oauthDomain = defineDomain({ name: 'oauth', empty: () => ({ codes: [] as OAuthCode[] }) });

const state = (core: StoreCore) => core.state(oauthDomain);

/** The providers this server signs in with: none. */
export const OAUTH_PROVIDERS: readonly string[] = [];

/** A one-time code that signs in as the person, as a provider's return gives one. */
export function makeOAuthCode(core: StoreCore, userId: string): string {
  const now = core.nowMs();
  state(core).codes = state(core).codes.filter((c) => c.expires_at > now);
  const code = newToken();
  state(core).codes.push({ hash: hashToken(code), user_id: userId, expires_at: now + OAUTH_CODE_LIFETIME_MS });
  return code;
}

/** Spends the code for a new sign-in; a code works once, for two minutes. */
export function redeemOAuthCode(core: StoreCore, code: string): { token: string } {
  const hash = hashToken(code);
  const found = state(core).codes.find((c) => sameHash(c.hash, hash));
  if (!found || found.expires_at <= core.nowMs() || !userById(core, found.user_id)) {
    throw badRequest('This sign-in did not finish, or it was used already. Sign in again.', 'oauth_spent');
  }
  state(core).codes = state(core).codes.filter((c) => c !== found);
  return { token: issueToken(core, found.user_id) };
}
