// People and mail for the sign-in and passkey tests. Every test makes its own person, so
// tests running side by side never meet.
import { mailTo, signUp, waitForMail, type Mail } from './devserver.ts';
import { serverUrl } from './server.ts';

export const DEMO_EMAIL = 'demo@dovrel.test';

export function freshEmail(tag: string): string {
  return `${tag}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 7)}@example.com`;
}

/** The newest mail to this address, waiting a little for it to arrive. */
export async function newestMail(to: string, after = 0, base = serverUrl()): Promise<Mail> {
  return waitForMail(to, 'mail', (mails) => (mails.length > after ? mails[mails.length - 1] : undefined), base);
}

export async function mailCount(to: string, base = serverUrl()): Promise<number> {
  return (await mailTo(to, base)).length;
}

/** A new account with a password and a workspace of its own, signed in through the API. */
export async function newAccount(tag: string, base = serverUrl()) {
  const email = freshEmail(tag);
  const password = 'long-enough-pw';
  const { token, slug, workspaceId } = await signUp({ email, password, display_name: `Test ${tag}`, workspace_name: `Team ${tag}` }, base);
  return { email, password, token, slug, workspaceId };
}
