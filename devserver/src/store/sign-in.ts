// Signing up and in: passwords, emailed links and codes, and joining from an invite.
import { ApiError, badRequest, conflict, forbidden, tooMany } from '../http/errors.ts';
import { openChangeLink } from './account.ts';
import { createUser, issueToken, person, userByEmail, userView } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import {
  clearWrongCodes,
  countWrongCode,
  createEmailLink,
  LINK_LIFETIME_MS,
  linksAskedSince,
  liveLinkByCode,
  liveLinkByToken,
  spendLinksOf,
} from './email-links.ts';
import { sendMail } from './mail.ts';
import { openInviteByToken, takeUpInvites, type Place } from './people.ts';
import { projectById } from './projects.ts';
import { hashPassword, verifyPassword } from './secrets.ts';
import type { ServerSettings } from './settings.ts';
import type { Invite, LinkKind } from './types.ts';
import { createWorkspace, workspaceById } from './workspaces.ts';

export type SignInSettings = ServerSettings;

const MAX_LINKS_PER_WINDOW = 3;
const MAX_WRONG_CODES = 5;
/** Wrong passwords for one address before it waits, as with emailed codes; and how long it waits. */
export const MAX_WRONG_PASSWORDS = 5;
export const PASSWORD_WAIT_MS = 15 * 60 * 1000;

export const signInDomain = defineDomain({
  name: 'sign-in',
  /** Wrong passwords by address (known or not, so the count tells nothing about accounts). */
  empty: () => ({ wrongPasswords: new Map<string, { count: number; last_at: number }>() }),
  fingerprinted: false,
});

const spent = () =>
  new ApiError(400, 'link_spent', 'This link no longer works. It was used already, or it ran out. Ask for a new one.');
const inviteSpent = () =>
  new ApiError(400, 'invite_spent', 'This invite no longer works. It was used already, or it was withdrawn.');
const wrongPassword = () => badRequest('That email and password do not match.', 'wrong_password');

function localPart(email: string): string {
  return email.slice(0, email.indexOf('@')) || email;
}

function spacedCode(code: string): string {
  return `${code.slice(0, 3)} ${code.slice(3)}`;
}

function mailLink(core: StoreCore, settings: SignInSettings, email: string, kind: LinkKind, withCode: boolean): void {
  const { token, code } = createEmailLink(core, email, kind, withCode);
  const link = `${settings.publicUrl()}/sign-in?link=${encodeURIComponent(token)}`;
  const minutes = LINK_LIFETIME_MS / 60000;
  const subject =
    kind === 'verify'
      ? 'Confirm your email for Dovrel Dore'
      : kind === 'sign_up'
        ? 'Your link to make a Dovrel Dore account'
        : 'Your Dovrel Dore sign-in link';
  const lead =
    kind === 'verify'
      ? 'Open this link to confirm that this address is yours:'
      : kind === 'sign_up'
        ? 'Open this link to make your Dovrel Dore account:'
        : 'Open this link to sign in to Dovrel Dore:';
  const lines = [lead, link, ''];
  if (code) lines.push(`Or type this code in the app: ${spacedCode(code)}`, '');
  lines.push(
    `The link${code ? ' and the code work' : ' works'} for ${minutes} minutes, once.`,
    'If you did not ask for this, you can ignore this email.',
  );
  sendMail(core, { to: email, subject, text: lines.join('\n'), link, ...(code ? { code } : {}) });
}

export async function signUp(
  core: StoreCore,
  settings: SignInSettings,
  body: { email: string; password: string; display_name: string; workspace_name: string | null; invite_token: string | null },
): Promise<{ token: string }> {
  if (!settings.signUpOpen) throw forbidden('This server does not take new accounts. Ask its admin to invite you.');
  if (userByEmail(core, body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  let invite: Invite | undefined;
  if (body.invite_token !== null) {
    invite = openInviteByToken(core, body.invite_token);
    if (!invite) throw inviteSpent();
    if (invite.email !== body.email) throw badRequest(`The invite is for ${invite.email}. Sign up with that address.`);
  }
  const passwordHash = await hashPassword(body.password);
  // The hash takes a moment off the main thread; someone may have taken the address meanwhile.
  if (userByEmail(core, body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  const user = createUser(core, {
    email: body.email,
    display_name: body.display_name,
    password_hash: passwordHash,
    email_confirmed: invite !== undefined,
  });
  if (body.workspace_name) createWorkspace(core, user.id, body.workspace_name);
  if (invite || !settings.sendsEmail) {
    // An invite's token proves the address; without email there is nothing to confirm with.
    takeUpInvites(core, user);
  } else {
    mailLink(core, settings, user.email, 'verify', false);
  }
  return { token: issueToken(core, user.id) };
}

/** Password checks of one address, one after another, so tries sent all at once are counted in turn. */
const checking = new WeakMap<StoreCore, Map<string, Promise<unknown>>>();

function oneAtATime<T>(core: StoreCore, email: string, work: () => Promise<T>): Promise<T> {
  let queues = checking.get(core);
  if (!queues) checking.set(core, (queues = new Map()));
  const before = queues.get(email) ?? Promise.resolve();
  const mine = before.then(work, work);
  const settled = mine.catch(() => undefined);
  queues.set(email, settled);
  void settled.then(() => {
    if (queues.get(email) === settled) queues.delete(email);
  });
  return mine;
}

/**
 * Signs in with a password. Each address has five tries; the fifth wrong one is the last, and the
 * address then waits 15 minutes, right password or not. A right password starts the count again.
 */
export function signIn(core: StoreCore, body: { email: string; password: string }): Promise<{ token: string }> {
  const email = body.email.toLowerCase();
  return oneAtATime(core, email, async () => {
    const wrong = core.state(signInDomain).wrongPasswords;
    const before = wrong.get(email);
    const tries = before && core.nowMs() - before.last_at < PASSWORD_WAIT_MS ? before.count : 0;
    if (tries >= MAX_WRONG_PASSWORDS) {
      throw tooMany('That was the last try for this email. Wait 15 minutes, then sign in again.');
    }
    const user = userByEmail(core, email);
    const ok = await verifyPassword(body.password, user?.password_hash ?? null);
    if (!user || !ok) {
      wrong.set(email, { count: tries + 1, last_at: core.nowMs() });
      if (tries + 1 >= MAX_WRONG_PASSWORDS) {
        throw badRequest('That email and password do not match, and it was the last try. Wait 15 minutes, then try again.', 'wrong_password');
      }
      throw wrongPassword();
    }
    wrong.delete(email);
    return { token: issueToken(core, user.id) };
  });
}

/** Mails a link and a 6-digit code; for an address without an account the link makes one. */
export function continueWithEmail(core: StoreCore, settings: SignInSettings, email: string): void {
  if (!settings.sendsEmail) {
    throw badRequest('This server sends no email. Sign in with your password.', 'no_email');
  }
  const user = userByEmail(core, email);
  if (!user && !settings.signUpOpen) {
    throw forbidden('There is no account for this email, and this server does not take new ones.');
  }
  if (linksAskedSince(core, email, core.nowMs() - LINK_LIFETIME_MS) >= MAX_LINKS_PER_WINDOW) {
    throw tooMany('You asked for 3 links in 15 minutes. Wait a few minutes, then ask again.');
  }
  mailLink(core, settings, email, user ? 'sign_in' : 'sign_up', true);
}

/**
 * Mails a sign-in link and code to an account's address. It never makes an account, and an address
 * without one gets the same answer and no mail, so it tells nobody who has an account.
 */
export function sendSignInLink(core: StoreCore, settings: SignInSettings, email: string): void {
  if (!settings.sendsEmail) {
    throw badRequest('This server sends no email. Sign in with your password.', 'no_email');
  }
  if (linksAskedSince(core, email, core.nowMs() - LINK_LIFETIME_MS) >= MAX_LINKS_PER_WINDOW) {
    throw tooMany('You asked for 3 links in 15 minutes. Wait a few minutes, then ask again.');
  }
  if (userByEmail(core, email)) mailLink(core, settings, email, 'sign_in', true);
}

export interface LinkResult {
  token: string;
  kind: string;
  user: ReturnType<typeof userView>;
  places: Place[];
}

async function finishLink(
  core: StoreCore,
  settings: SignInSettings,
  link: { email: string; kind: LinkKind },
  password: string | null,
): Promise<LinkResult> {
  const passwordHash = password === null ? null : await hashPassword(password);
  let user = userByEmail(core, link.email);
  let kind: string = link.kind;
  if (!user) {
    if (!settings.signUpOpen) throw spent();
    user = createUser(core, {
      email: link.email,
      display_name: localPart(link.email),
      password_hash: passwordHash,
      email_confirmed: true,
    });
    kind = 'sign_up';
  } else {
    if (kind === 'sign_up') kind = 'sign_in';
    user.email_confirmed = true;
    if (passwordHash) user.password_hash = passwordHash;
  }
  const places = takeUpInvites(core, user);
  return { token: issueToken(core, user.id), kind, user: userView(user), places };
}

export async function openLink(
  core: StoreCore,
  settings: SignInSettings,
  token: string,
  password: string | null,
): Promise<LinkResult> {
  const change = openChangeLink(core, token);
  if (change) return change;
  const link = liveLinkByToken(core, token);
  if (!link) throw spent();
  link.spent = true;
  return finishLink(core, settings, link, password);
}

export async function signInWithCode(
  core: StoreCore,
  settings: SignInSettings,
  email: string,
  code: string,
): Promise<LinkResult> {
  const link = liveLinkByCode(core, email, code);
  if (!link) {
    if (countWrongCode(core, email) >= MAX_WRONG_CODES) {
      clearWrongCodes(core, email);
      spendLinksOf(core, email);
      throw badRequest('That code is not right, and it was the last try. Ask for a new code.', 'code_wrong');
    }
    throw badRequest('That code is not right, or it ran out. Check the email, or ask for a new code.', 'code_wrong');
  }
  clearWrongCodes(core, email);
  link.spent = true;
  return finishLink(core, settings, link, null);
}

/** What a link is for, before it is used: the address, and the invite when it is one. */
export function linkAbout(core: StoreCore, token: string) {
  const invite = openInviteByToken(core, token);
  if (invite) {
    const workspace = workspaceById(core, invite.workspace_id);
    const project = invite.project_id ? projectById(core, invite.project_id) : undefined;
    return {
      email: invite.email,
      invite: {
        invited_by: person(core, invite.invited_by).display_name,
        workspace: workspace?.name ?? '',
        project: project?.name ?? null,
      },
    };
  }
  const link = liveLinkByToken(core, token);
  if (link) return { email: link.email, invite: null };
  throw inviteSpent();
}

export function joinFromInvite(
  core: StoreCore,
  body: { invite_token: string; email: string; display_name: string },
): { token: string } {
  const invite = openInviteByToken(core, body.invite_token);
  if (!invite) throw inviteSpent();
  if (invite.email !== body.email) throw badRequest(`The invite is for ${invite.email}. Join with that address.`);
  if (userByEmail(core, body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  // The invite reached this address, so it is confirmed; the account signs in with links.
  const user = createUser(core, {
    email: body.email,
    display_name: body.display_name,
    password_hash: null,
    email_confirmed: true,
  });
  takeUpInvites(core, user);
  return { token: issueToken(core, user.id) };
}
