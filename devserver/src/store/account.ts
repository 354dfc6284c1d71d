import { badRequest, conflict, forbidden, notFound, tooMany } from '../http/errors.ts';
import { endSignInByHash, issueToken, signInsOfUser, userById, userByEmail } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { createEmailLink } from './email-links.ts';
import { sendMail } from './mail.ts';
import { hashPassword, hashToken, newCode, newId, newToken, sameHash, verifyPassword } from './secrets.ts';
import type { User } from './types.ts';

// What the account pages change beyond the user record: when a password was set, an email change
// waiting for its link, sign-in device names, API tokens, notice choices and emailed confirm codes.

export const NOTICE_KINDS = ['approvals', 'secrets', 'questions', 'mentions', 'ready', 'record', 'direct'] as const;
const DEFAULT_EMAIL_KINDS = ['approvals', 'secrets', 'questions', 'mentions', 'direct'];
export const API_TOKEN_PREFIX = 'dvt_';
const HINT_LENGTH = 4;
const CODE_LIFETIME_MS = 15 * 60 * 1000;
const MAX_CODES_PER_WINDOW = 3;
const MAX_WRONG_CODES = 5;
const CHANGE_LINK_MS = 15 * 60 * 1000;

export interface ApiToken {
  id: string;
  user_id: string;
  name: string;
  hash: string;
  hint: string;
  read_only: boolean;
  created_at: string;
  last_used_at: string | null;
  expires_at: string | null;
}

interface EmailChange {
  user_id: string;
  email: string;
  token_hash: string;
  expires_at: number;
}

export interface PushDevice {
  push_token_hash: string;
  platform: string | null;
  name: string | null;
  registered_at: string;
}

interface ConfirmCode {
  hash: string;
  expires_at: number;
  sent_at: number;
}

export const accountDomain = defineDomain({
  name: 'account',
  empty: () => ({
    passwordSetAt: new Map<string, string>(),
    /** By user id. */
    changes: new Map<string, EmailChange>(),
    /** By sign-in token hash. */
    devices: new Map<string, string>(),
    apiTokens: [] as ApiToken[],
    /** By user id. */
    emailKinds: new Map<string, string[]>(),
    /** By user id. */
    codes: new Map<string, ConfirmCode[]>(),
    codeFailures: new Map<string, number>(),
    /** The device a sign-in registered for pushed notices, by sign-in token hash; its push token only hashed. */
    pushDevices: new Map<string, PushDevice>(),
  }),
});

export type AccountState = ReturnType<typeof accountDomain.empty>;

export function accountState(core: StoreCore): AccountState {
  return core.state(accountDomain);
}

export interface AccountSettings {
  sendsEmail: boolean;
  publicUrl: () => string;
}

// The fields of "me" that belong to the account pages.
export function accountMeFields(core: StoreCore, user: User) {
  const state = accountState(core);
  const change = state.changes.get(user.id);
  const waiting = change && change.expires_at > core.nowMs() ? { email: change.email } : null;
  return {
    password_set_at: user.password_hash === null ? null : (state.passwordSetAt.get(user.id) ?? user.created_at),
    email_waiting: waiting,
  };
}

// Profile and preferences

export function changeProfile(core: StoreCore, user: User, displayName: string): void {
  const name = displayName.trim();
  if (name === '') throw badRequest('Your name cannot be blank.');
  user.display_name = name;
}

export function changePreferences(user: User, prefs: { hold_to_approve: boolean }): void {
  user.hold_to_approve = prefs.hold_to_approve;
}

/**
 * Sets a first password (current empty) or changes one. A change ends every other sign-in of the
 * person; setting a first one leaves them as they are.
 */
export async function changePassword(core: StoreCore, user: User, tokenHash: string, current: string, next: string): Promise<void> {
  if (next.length < 8) throw badRequest('The new password needs at least 8 characters.');
  const changing = user.password_hash !== null;
  if (changing) {
    if (!(await verifyPassword(current, user.password_hash))) {
      throw badRequest('That is not your current password.', 'wrong_password');
    }
  } else if (current !== '') {
    throw badRequest('You have no password yet; leave the current one empty.');
  }
  user.password_hash = await hashPassword(next);
  accountState(core).passwordSetAt.set(user.id, core.now());
  if (changing) endOtherSignIns(core, user.id, tokenHash);
}

// Sign-ins

export function endOtherSignIns(core: StoreCore, userId: string, keepHash: string): void {
  for (const entry of signInsOfUser(core, userId)) {
    if (entry.hash !== keepHash) endSignInEntry(core, entry.hash);
  }
}

function endSignInEntry(core: StoreCore, hash: string): void {
  accountState(core).devices.delete(hash);
  accountState(core).pushDevices.delete(hash);
  endSignInByHash(core, hash);
}

/** Remembers what the device of a sign-in calls itself, from its User-Agent. */
export function noteDevice(core: StoreCore, tokenHash: string, userAgent: string | undefined): void {
  const name = deviceName(userAgent);
  if (name) accountState(core).devices.set(tokenHash, name);
}

export function deviceName(userAgent: string | undefined): string | null {
  if (!userAgent) return null;
  const os = /Windows/.test(userAgent)
    ? 'Windows'
    : /Mac OS X|Macintosh/.test(userAgent)
      ? 'macOS'
      : /Android/.test(userAgent)
        ? 'Android'
        : /iPhone|iPad/.test(userAgent)
          ? 'iOS'
          : /Linux|X11/.test(userAgent)
            ? 'Linux'
            : null;
  // The desktop program's engine (WebKitGTK) names no browser of its own: Safari's engine on Linux is it.
  const webKitGtk = os === 'Linux' && /AppleWebKit\//.test(userAgent) && !/Chrom(e|ium)\/|Firefox\//.test(userAgent);
  if (/dovrel-work/i.test(userAgent) || webKitGtk) return `Desktop app on ${os ?? 'this computer'}`;
  const browser = /Edg\//.test(userAgent)
    ? 'Edge'
    : /Firefox\//.test(userAgent)
      ? 'Firefox'
      : /Chrom(e|ium)\//.test(userAgent)
        ? 'Chrome'
        : /Safari\//.test(userAgent)
          ? 'Safari'
          : null;
  if (!browser) return null;
  return os ? `${browser} on ${os}` : browser;
}

export function signInsOf(core: StoreCore, userId: string, currentHash: string) {
  const devices = accountState(core).devices;
  return signInsOfUser(core, userId)
    .map((t) => ({ id: t.id, device: devices.get(t.hash) ?? null, this_one: t.hash === currentHash, last_seen_at: t.last_used_at }))
    .sort((a, b) => Number(b.this_one) - Number(a.this_one) || b.last_seen_at.localeCompare(a.last_seen_at));
}

export function endSignIn(core: StoreCore, userId: string, signInId: string): void {
  const entry = signInsOfUser(core, userId).find((t) => t.id === signInId);
  if (!entry) throw notFound('That sign-in has ended already.');
  endSignInEntry(core, entry.hash);
}

// The device a sign-in gets pushed notices on

/** Registers (or replaces) the push device of a sign-in; the push token is kept only as a hash. */
export function registerDevice(core: StoreCore, tokenHash: string, body: { push_token: string; platform: string | null; name: string | null }): void {
  accountState(core).pushDevices.set(tokenHash, {
    push_token_hash: hashToken(body.push_token),
    platform: body.platform,
    name: body.name,
    registered_at: core.now(),
  });
}

/** What the account kept about a sign-in that ended: its device name and its push device. */
export function forgetSignIn(core: StoreCore, tokenHash: string): void {
  accountState(core).devices.delete(tokenHash);
  accountState(core).pushDevices.delete(tokenHash);
}

/** Forgets the push device of a sign-in; nothing to forget is no fault. */
export function forgetDevice(core: StoreCore, tokenHash: string): void {
  accountState(core).pushDevices.delete(tokenHash);
}

// Emailed codes and links

function needsEmail(settings: AccountSettings): void {
  if (!settings.sendsEmail) throw badRequest('This server sends no email.', 'no_email');
}

function spacedCode(code: string): string {
  return `${code.slice(0, 3)} ${code.slice(3)}`;
}

/** Mails a 6-digit code that proves the person reads their mail (email change, adding a passkey). */
export function sendConfirmCode(core: StoreCore, settings: AccountSettings, user: User): void {
  needsEmail(settings);
  const state = accountState(core);
  const now = core.nowMs();
  const live = (state.codes.get(user.id) ?? []).filter((c) => c.expires_at > now);
  if (live.filter((c) => c.sent_at > now - CODE_LIFETIME_MS).length >= MAX_CODES_PER_WINDOW) {
    throw tooMany('You asked for 3 codes in 15 minutes. Wait a few minutes, then ask again.');
  }
  const code = newCode();
  live.push({ hash: hashToken(`${user.id}:${code}`), expires_at: now + CODE_LIFETIME_MS, sent_at: now });
  state.codes.set(user.id, live);
  sendMail(core, {
    to: user.email,
    subject: 'Your Dovrel Dore code',
    text: [`Type this code in the app: ${spacedCode(code)}`, '', 'It works for 15 minutes, once.', 'If you did not ask for it, someone may be using a sign-in you left open: sign out there.'].join('\n'),
    code,
  });
}

/** Spends a code sent by sendConfirmCode; a wrong code counts toward the limit of tries. */
export function takeConfirmCode(core: StoreCore, user: User, code: string): void {
  const state = accountState(core);
  const now = core.nowMs();
  const hash = hashToken(`${user.id}:${code}`);
  const codes = (state.codes.get(user.id) ?? []).filter((c) => c.expires_at > now);
  const match = codes.find((c) => sameHash(c.hash, hash));
  if (!match) {
    const failures = (state.codeFailures.get(user.id) ?? 0) + 1;
    if (failures >= MAX_WRONG_CODES) {
      state.codeFailures.delete(user.id);
      state.codes.delete(user.id);
      throw badRequest('That code is not right, and it was the last try. Ask for a new code.', 'code_wrong');
    }
    state.codeFailures.set(user.id, failures);
    throw badRequest('That code is not right, or it ran out. Check the email, or ask for a new code.', 'code_wrong');
  }
  state.codeFailures.delete(user.id);
  state.codes.set(user.id, codes.filter((c) => c !== match));
}

function mailChangeLink(core: StoreCore, settings: AccountSettings, user: User, email: string): void {
  const token = newToken();
  accountState(core).changes.set(user.id, {
    user_id: user.id,
    email,
    token_hash: hashToken(token),
    expires_at: core.nowMs() + CHANGE_LINK_MS,
  });
  const link = `${settings.publicUrl()}/sign-in?link=${encodeURIComponent(token)}`;
  sendMail(core, {
    to: email,
    subject: 'Confirm your new email for Dovrel Dore',
    text: [`Open this link to sign in to Dovrel Dore with this address from now on:`, link, '', 'The link works for 15 minutes, once.', 'If you did not ask for this, you can ignore this email.'].join('\n'),
    link,
  });
}

export function changeEmail(core: StoreCore, settings: AccountSettings, user: User, body: { email: string; password: string; code: string }): void {
  needsEmail(settings);
  const email = body.email.trim().toLowerCase();
  if (email === user.email) throw badRequest('That is your email already.');
  const owner = userByEmail(core, email);
  if (owner) throw conflict('Another account uses that email.', 'email_taken');
  takeConfirmCode(core, user, body.code);
  mailChangeLink(core, settings, user, email);
}

export function sendChangeLinkAgain(core: StoreCore, settings: AccountSettings, user: User): void {
  needsEmail(settings);
  const change = accountState(core).changes.get(user.id);
  if (!change || change.expires_at <= core.nowMs()) throw badRequest('No change of email waits for its link.');
  mailChangeLink(core, settings, user, change.email);
}

export function sendConfirmLink(core: StoreCore, settings: AccountSettings, user: User): void {
  needsEmail(settings);
  if (user.email_confirmed) throw badRequest('Your email is confirmed already.');
  const { token } = createEmailLink(core, user.email, 'verify', false);
  const link = `${settings.publicUrl()}/sign-in?link=${encodeURIComponent(token)}`;
  sendMail(core, {
    to: user.email,
    subject: 'Confirm your email for Dovrel Dore',
    text: ['Open this link to confirm that this address is yours:', link, '', 'The link works for 15 minutes, once.', 'If you did not ask for this, you can ignore this email.'].join('\n'),
    link,
  });
}

/**
 * Opens an email-change link: the account takes the new address, the old one is told, and a new
 * sign-in is started. Nothing for a token that is not a change link.
 */
export function openChangeLink(core: StoreCore, token: string): { token: string; kind: 'change'; user: { id: string; display_name: string; email: string }; places: [] } | null {
  const state = accountState(core);
  const hash = hashToken(token);
  for (const [userId, change] of state.changes) {
    if (!sameHash(change.token_hash, hash)) continue;
    const user = userById(core, userId);
    state.changes.delete(userId);
    if (!user || change.expires_at <= core.nowMs()) return null;
    if (userByEmail(core, change.email)) throw conflict('Another account uses that email now.', 'email_taken');
    const old = user.email;
    user.email = change.email;
    user.email_confirmed = true;
    sendMail(core, {
      to: old,
      subject: 'Your Dovrel Dore email changed',
      text: `Your account now signs in as ${change.email}. If you did not do this, tell your workspace admin.`,
    });
    return { token: issueToken(core, user.id), kind: 'change', user: { id: user.id, display_name: user.display_name, email: user.email }, places: [] };
  }
  return null;
}

// API tokens

function tokenView(t: ApiToken) {
  return { id: t.id, name: t.name, hint: t.hint, read_only: t.read_only, last_used_at: t.last_used_at, expires_at: t.expires_at, created_at: t.created_at };
}

export function apiTokensOf(core: StoreCore, userId: string) {
  return accountState(core)
    .apiTokens.filter((t) => t.user_id === userId)
    .sort((a, b) => b.created_at.localeCompare(a.created_at))
    .map(tokenView);
}

/** Makes a token; the secret is answered once and only its hash is kept. */
export function makeApiToken(core: StoreCore, user: User, body: { name: string; read_only: boolean; days?: number }) {
  const name = body.name.trim();
  if (name === '') throw badRequest('Give the token a name.');
  if (body.days !== undefined && ![30, 90, 365].includes(body.days)) throw badRequest('A token ends in 30, 90 or 365 days, or never.');
  const secret = API_TOKEN_PREFIX + newToken();
  const now = core.nowMs();
  const token: ApiToken = {
    id: newId('tok'),
    user_id: user.id,
    name,
    hash: hashToken(secret),
    hint: secret.slice(-HINT_LENGTH),
    read_only: body.read_only,
    created_at: new Date(now).toISOString(),
    last_used_at: null,
    expires_at: body.days === undefined ? null : new Date(now + body.days * 86_400_000).toISOString(),
  };
  accountState(core).apiTokens.push(token);
  return { token: tokenView(token), secret };
}

export function removeApiToken(core: StoreCore, userId: string, tokenId: string): void {
  const state = accountState(core);
  const before = state.apiTokens.length;
  state.apiTokens = state.apiTokens.filter((t) => !(t.id === tokenId && t.user_id === userId));
  if (state.apiTokens.length === before) throw notFound('That token does not exist.');
}

/** Removes the API token whose secret this is; false when no live token has it. Signing out with one does this. */
export function endApiToken(core: StoreCore, secret: string): boolean {
  if (!secret.startsWith(API_TOKEN_PREFIX)) return false;
  const state = accountState(core);
  const hash = hashToken(secret);
  const token = state.apiTokens.find((t) => sameHash(t.hash, hash));
  if (!token || (token.expires_at !== null && Date.parse(token.expires_at) <= core.nowMs())) return false;
  state.apiTokens = state.apiTokens.filter((t) => t !== token);
  return true;
}

/**
 * The person an API token signs in as, or nothing: unknown, removed and ended tokens do not, and a
 * token that only reads is refused (403) for anything that changes something.
 */
export function userForApiToken(core: StoreCore, secret: string, method: string): User | undefined {
  if (!secret.startsWith(API_TOKEN_PREFIX)) return undefined;
  const hash = hashToken(secret);
  const token = accountState(core).apiTokens.find((t) => sameHash(t.hash, hash));
  if (!token) return undefined;
  if (token.expires_at !== null && Date.parse(token.expires_at) <= core.nowMs()) return undefined;
  if (token.read_only && method !== 'GET' && method !== 'HEAD') {
    throw forbidden('This token only reads; it cannot change anything.');
  }
  token.last_used_at = core.now();
  return userById(core, token.user_id);
}

// Notices

export function noticeSettings(core: StoreCore, settings: AccountSettings, user: User) {
  return {
    email: accountState(core).emailKinds.get(user.id) ?? [...DEFAULT_EMAIL_KINDS],
    email_to: user.email,
    email_confirmed: user.email_confirmed,
    sends_email: settings.sendsEmail,
  };
}

export function changeNotices(core: StoreCore, settings: AccountSettings, user: User, email: string[]) {
  const unknown = email.find((k) => !(NOTICE_KINDS as readonly string[]).includes(k));
  if (unknown !== undefined) throw badRequest(`“${unknown}” is not a kind of notice.`);
  accountState(core).emailKinds.set(user.id, NOTICE_KINDS.filter((k) => email.includes(k)));
  return noticeSettings(core, settings, user);
}
