import { ApiError, badRequest, conflict, forbidden, tooMany } from '../http/errors.ts';
import { openChangeLink } from './account.ts';
import { hashPassword, verifyPassword } from './secrets.ts';
import { LINK_LIFETIME_MS, type Store } from './store.ts';
import { createWorkspace } from './projects.ts';
import { userView } from './views.ts';
import type { Invite, LinkKind, User } from './types.ts';

export interface SignInSettings {
  sendsEmail: boolean;
  signUpOpen: boolean;
  /** Where links in mails point: the address that serves the client. */
  publicUrl: () => string;
}

const MAX_LINKS_PER_WINDOW = 3;
const MAX_WRONG_CODES = 5;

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

export interface Place {
  workspace: string;
  workspace_id: string;
  workspace_slug: string;
  role: string;
  invited_by: string;
  projects: { id: string; name: string; key: string }[];
}

/** Joins every open invite of the person's address: the workspace, and the project the invite names. */
export function takeUpInvites(store: Store, user: User): Place[] {
  const places = new Map<string, Place>();
  for (const invite of store.openInvitesFor(user.email)) {
    const workspace = store.workspaces.get(invite.workspace_id);
    invite.closed = true;
    if (!workspace) continue;
    const membership = store.addMember(workspace.id, user.id, invite.role);
    const place = places.get(workspace.id) ?? {
      workspace: workspace.name,
      workspace_id: workspace.id,
      workspace_slug: workspace.slug,
      role: membership.role,
      invited_by: store.person(invite.invited_by).display_name,
      projects: [],
    };
    const project = invite.project_id ? store.projects.get(invite.project_id) : undefined;
    if (project && !store.projectRole(project.id, user.id)) {
      store.addProjectMember(project.id, user.id, 'member', invite.invited_by);
      store.emit({ type: 'access', workspace_id: workspace.id });
      store.appendEvent(project.id, 'project.person_added', invite.invited_by, {
        person: store.person(user.id),
        role: 'member',
      });
      place.projects.push({ id: project.id, name: project.name, key: project.key });
    }
    places.set(workspace.id, place);
  }
  return [...places.values()];
}

function mailLink(store: Store, settings: SignInSettings, email: string, kind: LinkKind, withCode: boolean): void {
  const { token, code } = store.createEmailLink(email, kind, withCode);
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
  store.sendMail({ to: email, subject, text: lines.join('\n'), link, ...(code ? { code } : {}) });
}

export async function signUp(
  store: Store,
  settings: SignInSettings,
  body: { email: string; password: string; display_name: string; workspace_name: string | null; invite_token: string | null },
): Promise<{ token: string }> {
  if (!settings.signUpOpen) throw forbidden('This server does not take new accounts. Ask its admin to invite you.');
  if (store.userByEmail(body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  let invite: Invite | undefined;
  if (body.invite_token !== null) {
    invite = store.openInviteByToken(body.invite_token);
    if (!invite) throw inviteSpent();
    if (invite.email !== body.email) throw badRequest(`The invite is for ${invite.email}. Sign up with that address.`);
  }
  const passwordHash = await hashPassword(body.password);
  // The hash takes a moment off the main thread; someone may have taken the address meanwhile.
  if (store.userByEmail(body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  const user = store.createUser({
    email: body.email,
    display_name: body.display_name,
    password_hash: passwordHash,
    email_confirmed: invite !== undefined,
  });
  if (body.workspace_name) createWorkspace(store, user.id, body.workspace_name);
  if (invite || !settings.sendsEmail) {
    // An invite's token proves the address; without email there is nothing to confirm with.
    takeUpInvites(store, user);
  } else {
    mailLink(store, settings, user.email, 'verify', false);
  }
  return { token: store.issueToken(user.id) };
}

export async function signIn(store: Store, body: { email: string; password: string }): Promise<{ token: string }> {
  const user = store.userByEmail(body.email);
  const ok = await verifyPassword(body.password, user?.password_hash ?? null);
  if (!user || !ok) throw wrongPassword();
  return { token: store.issueToken(user.id) };
}

/** Mails a link and a 6-digit code; for an address without an account the link makes one. */
export function continueWithEmail(store: Store, settings: SignInSettings, email: string): void {
  if (!settings.sendsEmail) {
    throw badRequest('This server sends no email. Sign in with your password.', 'no_email');
  }
  const user = store.userByEmail(email);
  if (!user && !settings.signUpOpen) {
    throw forbidden('There is no account for this email, and this server does not take new ones.');
  }
  if (store.linksAskedSince(email, store.nowMs() - LINK_LIFETIME_MS) >= MAX_LINKS_PER_WINDOW) {
    throw tooMany('You asked for 3 links in 15 minutes. Wait a few minutes, then ask again.');
  }
  mailLink(store, settings, email, user ? 'sign_in' : 'sign_up', true);
}

export interface LinkResult {
  token: string;
  kind: string;
  user: ReturnType<typeof userView>;
  places: Place[];
}

async function finishLink(
  store: Store,
  settings: SignInSettings,
  link: { email: string; kind: LinkKind },
  password: string | null,
): Promise<LinkResult> {
  const passwordHash = password === null ? null : await hashPassword(password);
  let user = store.userByEmail(link.email);
  let kind: string = link.kind;
  if (!user) {
    if (!settings.signUpOpen) throw spent();
    user = store.createUser({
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
  const places = takeUpInvites(store, user);
  return { token: store.issueToken(user.id), kind, user: userView(user), places };
}

export async function openLink(
  store: Store,
  settings: SignInSettings,
  token: string,
  password: string | null,
): Promise<LinkResult> {
  const change = openChangeLink(store, token);
  if (change) return change;
  const link = store.liveLinkByToken(token);
  if (!link) throw spent();
  link.spent = true;
  return finishLink(store, settings, link, password);
}

export async function signInWithCode(
  store: Store,
  settings: SignInSettings,
  email: string,
  code: string,
): Promise<LinkResult> {
  const link = store.liveLinkByCode(email, code);
  if (!link) {
    const failures = (store.codeFailures.get(email) ?? 0) + 1;
    if (failures >= MAX_WRONG_CODES) {
      store.codeFailures.delete(email);
      store.spendLinksOf(email);
      throw badRequest('That code is not right, and it was the last try. Ask for a new code.', 'code_wrong');
    }
    store.codeFailures.set(email, failures);
    throw badRequest('That code is not right, or it ran out. Check the email, or ask for a new code.', 'code_wrong');
  }
  store.codeFailures.delete(email);
  link.spent = true;
  return finishLink(store, settings, link, null);
}

/** What a link is for, before it is used: the address, and the invite when it is one. */
export function linkAbout(store: Store, token: string) {
  const invite = store.openInviteByToken(token);
  if (invite) {
    const workspace = store.workspaces.get(invite.workspace_id);
    const project = invite.project_id ? store.projects.get(invite.project_id) : undefined;
    return {
      email: invite.email,
      invite: {
        invited_by: store.person(invite.invited_by).display_name,
        workspace: workspace?.name ?? '',
        project: project?.name ?? null,
      },
    };
  }
  const link = store.liveLinkByToken(token);
  if (link) return { email: link.email, invite: null };
  throw inviteSpent();
}

export function joinFromInvite(
  store: Store,
  body: { invite_token: string; email: string; display_name: string },
): { token: string } {
  const invite = store.openInviteByToken(body.invite_token);
  if (!invite) throw inviteSpent();
  if (invite.email !== body.email) throw badRequest(`The invite is for ${invite.email}. Join with that address.`);
  if (store.userByEmail(body.email)) {
    throw conflict('An account with this email already exists. Sign in instead.', 'email_taken');
  }
  // The invite reached this address, so it is confirmed; the account signs in with links.
  const user = store.createUser({
    email: body.email,
    display_name: body.display_name,
    password_hash: null,
    email_confirmed: true,
  });
  takeUpInvites(store, user);
  return { token: store.issueToken(user.id) };
}
