// The words of the workspace's open invites: when each was sent, and withdrawing one.
import { dayMonth, daysBetween, timeOfDay, weekday } from './when.ts';
import { firstName, nameFromEmail } from './words.ts';
import type { Invite } from './types.ts';

/** The "Sent" column: the time for today, "Yesterday", the short weekday within a week, else day and month. */
export function sentText(invite: Pick<Invite, 'created_at' | 'emailed'>, now: number): string {
  const at = Date.parse(invite.created_at);
  const days = daysBetween(at, now);
  const when = days <= 0 ? timeOfDay(at) : days === 1 ? 'Yesterday' : days < 7 ? weekday(at, 'short') : dayMonth(at);
  return invite.emailed ? `${when} · emailed` : when;
}

export const inviteTo = (invite: Pick<Invite, 'project_name'>, workspace: string) => invite.project_name ?? `${workspace} only`;

export function withdrawTexts(invite: Pick<Invite, 'email' | 'invited_by'>) {
  const inviter = firstName(invite.invited_by.display_name);
  return {
    title: `Withdraw ${inviter}’s invite for ${invite.email}?`,
    body: `The link sent to ${invite.email} stops working at once. Signing up with that address later makes an account with no workspace, until someone invites it again.`,
    quiet: `${nameFromEmail(invite.email)} is not emailed about it.`,
    confirm: 'Withdraw the invite',
    done: `Withdrew the invite for ${invite.email}`,
  };
}

export const TRY_AGAIN = 'That did not work. Try again.';
