import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import type { SignInSettings } from './sign-in.ts';
import type { Store } from './store.ts';
import type { Invite, WorkspaceRole } from './types.ts';
import { userView } from './views.ts';

/** A second mail to the same address this soon is not sent: the first one is still on its way. */
const MAIL_AGAIN_AFTER_MS = 60_000;

function firstName(name: string): string {
  return name.trim().split(/\s+/)[0] ?? name;
}

function requireAdmin(store: Store, userId: string, workspaceId: string) {
  const found = store.workspaceFor(userId, workspaceId);
  if (found.membership.role !== 'admin') throw forbidden(`Only an admin of ${found.workspace.name} adds people.`);
  return found;
}

function inviteUrl(settings: SignInSettings, token: string): string {
  return `${settings.publicUrl()}/sign-in?invite=${encodeURIComponent(token)}`;
}

function mailInvite(store: Store, settings: SignInSettings, invite: Invite): void {
  const workspace = store.workspaces.get(invite.workspace_id)!;
  const project = invite.project_id ? store.projects.get(invite.project_id) : undefined;
  const inviter = store.person(invite.invited_by).display_name;
  const link = inviteUrl(settings, store.inviteToken(invite));
  store.sendMail({
    to: invite.email,
    subject: `${inviter} invited you to ${workspace.name}`,
    text: [
      `${inviter} invited you to ${workspace.name}${project ? `, and its project ${project.name}` : ''}, on Dovrel Dore.`,
      '',
      'Open this link to join:',
      link,
      '',
      `The invite works once, until ${firstName(inviter)} or an admin withdraws it.`,
    ].join('\n'),
    link,
  });
  invite.emailed = true;
  invite.last_emailed_at = store.now();
}

/**
 * Adds a person by email: someone with an account joins at once (and the project, when one is named);
 * any other address gets an invite, mailed when the server sends email.
 */
export function addMember(
  store: Store,
  settings: SignInSettings,
  userId: string,
  workspaceId: string,
  body: { email: string; role: WorkspaceRole; project_id: string | null },
) {
  const { workspace } = requireAdmin(store, userId, workspaceId);
  const project = body.project_id === null ? undefined : store.projects.get(body.project_id);
  if (body.project_id !== null) {
    if (!project || project.workspace_id !== workspace.id || !store.canOpen(userId, project)) {
      throw notFound('That project does not exist, or you cannot open it.');
    }
    if (project.personal || project.status === 'draft') throw badRequest('Nobody else can be added to a personal project or a draft.');
    if (project.status === 'archived') throw conflict(`${project.name} is archived, so it is read only.`, 'archived');
  }

  const existing = store.userByEmail(body.email);
  if (existing) {
    const wasMember = store.membership(workspace.id, existing.id);
    const inProject = project ? store.projectRole(project.id, existing.id) : undefined;
    if (wasMember && (!project || inProject)) {
      throw conflict(`${existing.display_name} is already in ${project ? project.name : workspace.name}.`, 'already_in');
    }
    const membership = store.addMember(workspace.id, existing.id, body.role);
    if (project && !inProject) {
      store.addProjectMember(project.id, existing.id, 'member', userId);
      store.emit({ type: 'access', workspace_id: workspace.id });
      store.appendEvent(project.id, 'project.person_added', userId, { person: store.person(existing.id), role: 'member' });
    }
    return {
      member: { user: userView(existing), role: membership.role, joined_at: membership.joined_at },
      emailed: false,
    };
  }

  let invite = store.openInvitesFor(body.email).find((i) => i.workspace_id === workspace.id);
  if (invite) {
    invite.role = body.role;
    if (project) invite.project_id = project.id;
  } else {
    invite = store.createInvite({
      workspace_id: workspace.id,
      project_id: project?.id ?? null,
      email: body.email,
      role: body.role,
      invited_by: userId,
    });
  }
  const recentlyMailed =
    invite.last_emailed_at !== null && store.nowMs() - Date.parse(invite.last_emailed_at) < MAIL_AGAIN_AFTER_MS;
  const emailed = settings.sendsEmail && !recentlyMailed;
  if (emailed) mailInvite(store, settings, invite);
  return { member: null, emailed };
}

export function listInvites(store: Store, userId: string, workspaceId: string) {
  requireAdmin(store, userId, workspaceId);
  return [...store.invites.values()]
    .filter((i) => i.workspace_id === workspaceId && !i.closed)
    .map((i) => ({
      id: i.id,
      email: i.email,
      role: i.role,
      invited_by: store.person(i.invited_by),
      project_id: i.project_id,
      project_name: i.project_id ? (store.projects.get(i.project_id)?.name ?? null) : null,
      created_at: i.created_at,
      emailed: i.emailed,
    }));
}

function openInvite(store: Store, userId: string, workspaceId: string, inviteId: string): Invite {
  requireAdmin(store, userId, workspaceId);
  const invite = store.invites.get(inviteId);
  if (!invite || invite.workspace_id !== workspaceId || invite.closed) {
    throw notFound('That invite does not exist, or it was used or withdrawn.');
  }
  return invite;
}

export function withdrawInvite(store: Store, userId: string, workspaceId: string, inviteId: string): void {
  openInvite(store, userId, workspaceId, inviteId).closed = true;
}

export function sendInviteAgain(
  store: Store,
  settings: SignInSettings,
  userId: string,
  workspaceId: string,
  inviteId: string,
): void {
  const invite = openInvite(store, userId, workspaceId, inviteId);
  if (!settings.sendsEmail) throw conflict('This server sends no email. Copy the invite link instead.', 'no_email');
  mailInvite(store, settings, invite);
}

export function inviteLink(
  store: Store,
  settings: SignInSettings,
  userId: string,
  workspaceId: string,
  inviteId: string,
): { url: string } {
  const invite = openInvite(store, userId, workspaceId, inviteId);
  return { url: inviteUrl(settings, store.inviteToken(invite)) };
}
