// Adding people to workspaces, and the invites of addresses without an account.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person, userByEmail, userView } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { sendMail } from './mail.ts';
import { addProjectMember, canOpen, projectById, projectRole } from './projects.ts';
import { hashToken, newId, newToken, sameHash } from './secrets.ts';
import type { ServerSettings } from './settings.ts';
import type { Invite, User, WorkspaceRole } from './types.ts';
import { addMember as joinWorkspace, membership, workspaceById, workspaceFor } from './workspaces.ts';

export const peopleDomain = defineDomain({ name: 'people', empty: () => ({ invites: new Map<string, Invite>() }) });

const invites = (core: StoreCore) => core.state(peopleDomain).invites;

export function createInvite(
  core: StoreCore,
  fields: Omit<Invite, 'id' | 'token_hashes' | 'created_at' | 'closed' | 'last_emailed_at' | 'emailed'>,
): Invite {
  const invite: Invite = {
    ...fields,
    email: fields.email.toLowerCase(),
    id: newId('i'),
    token_hashes: [],
    created_at: core.now(),
    emailed: false,
    last_emailed_at: null,
    closed: false,
  };
  invites(core).set(invite.id, invite);
  return invite;
}

/** A new token that opens the invite, for a mail or a copied link. */
export function inviteToken(invite: Invite): string {
  const token = newToken();
  invite.token_hashes.push(hashToken(token));
  return token;
}

export function openInviteByToken(core: StoreCore, token: string): Invite | undefined {
  const hash = hashToken(token);
  for (const invite of invites(core).values()) {
    if (!invite.closed && invite.token_hashes.some((h) => sameHash(h, hash))) return invite;
  }
  return undefined;
}

export function openInvitesFor(core: StoreCore, email: string): Invite[] {
  return [...invites(core).values()].filter((i) => !i.closed && i.email === email.toLowerCase());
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
export function takeUpInvites(core: StoreCore, user: User): Place[] {
  const places = new Map<string, Place>();
  for (const invite of openInvitesFor(core, user.email)) {
    const workspace = workspaceById(core, invite.workspace_id);
    invite.closed = true;
    if (!workspace) continue;
    const joined = joinWorkspace(core, workspace.id, user.id, invite.role);
    const place = places.get(workspace.id) ?? {
      workspace: workspace.name,
      workspace_id: workspace.id,
      workspace_slug: workspace.slug,
      role: joined.role,
      invited_by: person(core, invite.invited_by).display_name,
      projects: [],
    };
    const project = invite.project_id ? projectById(core, invite.project_id) : undefined;
    if (project && !projectRole(core, project.id, user.id)) {
      addProjectMember(core, project.id, user.id, 'member', invite.invited_by);
      core.emit({ type: 'access', workspace_id: workspace.id });
      appendEvent(core, project.id, 'project.person_added', invite.invited_by, {
        person: person(core, user.id),
        role: 'member',
      });
      place.projects.push({ id: project.id, name: project.name, key: project.key });
    }
    places.set(workspace.id, place);
  }
  return [...places.values()];
}

/** A second mail to the same address this soon is not sent: the first one is still on its way. */
const MAIL_AGAIN_AFTER_MS = 60_000;

function firstName(name: string): string {
  return name.trim().split(/\s+/)[0] ?? name;
}

function requireAdmin(core: StoreCore, userId: string, workspaceId: string) {
  const found = workspaceFor(core, userId, workspaceId);
  if (found.membership.role !== 'admin') throw forbidden(`Only an admin of ${found.workspace.name} adds people.`);
  return found;
}

function inviteUrl(settings: ServerSettings, token: string): string {
  return `${settings.publicUrl()}/sign-in?invite=${encodeURIComponent(token)}`;
}

function mailInvite(core: StoreCore, settings: ServerSettings, invite: Invite): void {
  const workspace = workspaceById(core, invite.workspace_id)!;
  const project = invite.project_id ? projectById(core, invite.project_id) : undefined;
  const inviter = person(core, invite.invited_by).display_name;
  const link = inviteUrl(settings, inviteToken(invite));
  sendMail(core, {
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
  invite.last_emailed_at = core.now();
}

/**
 * Adds a person by email: someone with an account joins at once (and the project, when one is named);
 * any other address gets an invite, mailed when the server sends email.
 */
export function addMember(
  core: StoreCore,
  settings: ServerSettings,
  userId: string,
  workspaceId: string,
  body: { email: string; role: WorkspaceRole; project_id: string | null },
) {
  const { workspace } = requireAdmin(core, userId, workspaceId);
  const project = body.project_id === null ? undefined : projectById(core, body.project_id);
  if (body.project_id !== null) {
    if (!project || project.workspace_id !== workspace.id || !canOpen(core, userId, project)) {
      throw notFound('That project does not exist, or you cannot open it.');
    }
    if (project.personal || project.status === 'draft') throw badRequest('Nobody else can be added to a personal project or a draft.');
    if (project.status === 'archived') throw conflict(`${project.name} is archived, so it is read only.`, 'archived');
  }

  const existing = userByEmail(core, body.email);
  if (existing) {
    const wasMember = membership(core, workspace.id, existing.id);
    const inProject = project ? projectRole(core, project.id, existing.id) : undefined;
    if (wasMember && (!project || inProject)) {
      throw conflict(`${existing.display_name} is already in ${project ? project.name : workspace.name}.`, 'already_in');
    }
    const joined = joinWorkspace(core, workspace.id, existing.id, body.role);
    if (project && !inProject) {
      addProjectMember(core, project.id, existing.id, 'member', userId);
      core.emit({ type: 'access', workspace_id: workspace.id });
      appendEvent(core, project.id, 'project.person_added', userId, { person: person(core, existing.id), role: 'member' });
    }
    return {
      member: { user: userView(existing), role: joined.role, joined_at: joined.joined_at },
      emailed: false,
    };
  }

  let invite = openInvitesFor(core, body.email).find((i) => i.workspace_id === workspace.id);
  if (invite) {
    invite.role = body.role;
    if (project) invite.project_id = project.id;
  } else {
    invite = createInvite(core, {
      workspace_id: workspace.id,
      project_id: project?.id ?? null,
      email: body.email,
      role: body.role,
      invited_by: userId,
    });
  }
  const recentlyMailed =
    invite.last_emailed_at !== null && core.nowMs() - Date.parse(invite.last_emailed_at) < MAIL_AGAIN_AFTER_MS;
  const emailed = settings.sendsEmail && !recentlyMailed;
  if (emailed) mailInvite(core, settings, invite);
  return { member: null, emailed };
}

export function listInvites(core: StoreCore, userId: string, workspaceId: string) {
  requireAdmin(core, userId, workspaceId);
  return [...invites(core).values()]
    .filter((i) => i.workspace_id === workspaceId && !i.closed)
    .map((i) => ({
      id: i.id,
      email: i.email,
      role: i.role,
      invited_by: person(core, i.invited_by),
      project_id: i.project_id,
      project_name: i.project_id ? (projectById(core, i.project_id)?.name ?? null) : null,
      created_at: i.created_at,
      emailed: i.emailed,
    }));
}

function openInvite(core: StoreCore, userId: string, workspaceId: string, inviteId: string): Invite {
  requireAdmin(core, userId, workspaceId);
  const invite = invites(core).get(inviteId);
  if (!invite || invite.workspace_id !== workspaceId || invite.closed) {
    throw notFound('That invite does not exist, or it was used or withdrawn.');
  }
  return invite;
}

export function withdrawInvite(core: StoreCore, userId: string, workspaceId: string, inviteId: string): void {
  openInvite(core, userId, workspaceId, inviteId).closed = true;
}

export function sendInviteAgain(
  core: StoreCore,
  settings: ServerSettings,
  userId: string,
  workspaceId: string,
  inviteId: string,
): void {
  const invite = openInvite(core, userId, workspaceId, inviteId);
  if (!settings.sendsEmail) throw conflict('This server sends no email. Copy the invite link instead.', 'no_email');
  mailInvite(core, settings, invite);
}

export function inviteLink(
  core: StoreCore,
  settings: ServerSettings,
  userId: string,
  workspaceId: string,
  inviteId: string,
): { url: string } {
  const invite = openInvite(core, userId, workspaceId, inviteId);
  return { url: inviteUrl(settings, inviteToken(invite)) };
}
