// What the invite dialog says: its notes, its button, and what happened to each address.
import { joinAnd } from './words.ts';

export type Outcome =
  | { email: string; kind: 'added'; name: string }
  | { email: string; kind: 'invited'; emailed: boolean }
  | { email: string; kind: 'failed'; reason: string };

export interface InviteTarget {
  workspace: string;
  /** The project picked (admin form) or the one the dialog is for (other form); null for none. */
  project: string | null;
  /** True for a workspace admin's form, which invites to the workspace. */
  admin: boolean;
  sendsEmail: boolean;
}

export const NOT_ADDED = 'They were not added.';

export function addLabel(count: number, busy: boolean): string {
  if (busy) return 'Adding';
  if (count === 0) return 'Add people';
  return count === 1 ? 'Add 1 person' : `Add ${count} people`;
}

/** The admin form's note under the fields. */
export function adminNote(workspace: string, project: string | null, sendsEmail: boolean): string {
  const place = project ? `${workspace} and ${project}` : workspace;
  return sendsEmail
    ? `People with an account join now. An email with no account is sent a link: signing up with it joins ${place}.`
    : `People with an account join now. An email with no account keeps an invite: signing up with it joins ${place}. No email is sent.`;
}

export interface AllWent {
  kind: 'closed';
  title: string;
  detail: string | null;
}

export interface SomeFailed {
  kind: 'stays';
  /** What worked, one line each. */
  lines: string[];
  failed: { email: string; reason: string }[];
}

function invitedDetail(invited: Extract<Outcome, { kind: 'invited' }>[], target: string, sendsEmail: boolean): string {
  const one = invited.length === 1;
  const address = one ? 'that address' : 'those addresses';
  if (!sendsEmail) return `No email is sent. Ask them to sign up with ${address}, and they join ${target}.`;
  const emailed = invited.filter((i) => i.emailed).length;
  if (emailed === invited.length) {
    return `We emailed ${one ? 'them' : 'each of them'} a link. They join ${target} once they sign up or confirm ${address}.`;
  }
  const why = emailed === 0 ? 'No new email went: one was sent a moment ago.' : 'Some were sent one a moment ago, so no new one went to them.';
  return `They join ${target} once they sign up with ${address} and confirm it. ${why}`;
}

export function summarise(outcomes: readonly Outcome[], to: InviteTarget): AllWent | SomeFailed {
  const added = outcomes.filter((o): o is Extract<Outcome, { kind: 'added' }> => o.kind === 'added');
  const invited = outcomes.filter((o): o is Extract<Outcome, { kind: 'invited' }> => o.kind === 'invited');
  const failed = outcomes.filter((o): o is Extract<Outcome, { kind: 'failed' }> => o.kind === 'failed');
  if (failed.length === 0) {
    const target = to.project ?? to.workspace;
    const lines: string[] = [];
    if (added.length === 1) lines.push(`${added[0].name} is in ${target}`);
    else if (added.length > 1) lines.push(`${added.length} people are in ${target}`);
    if (invited.length === 1) lines.push(`${invited[0].email} is invited`);
    else if (invited.length > 1) lines.push(`${invited.length} people are invited`);
    const detail = invited.length ? invitedDetail(invited, target, to.sendsEmail) : null;
    const [title, ...rest] = lines;
    return { kind: 'closed', title: title ?? '', detail: [...rest.map((l) => `${l}.`), detail].filter(Boolean).join(' ') || null };
  }
  const where = !to.admin ? (to.project ?? 'the project') : to.project ? `${to.workspace} and to ${to.project}` : to.workspace;
  const lines: string[] = [];
  if (added.length) lines.push(`${joinAnd(added.map((a) => a.name))} ${added.length === 1 ? 'was' : 'were'} added to ${where}.`);
  if (invited.length) {
    const one = invited.length === 1;
    const confirm = to.sendsEmail ? ' or confirm that address' : '';
    const mailed = invited.some((i) => i.emailed) ? ' We emailed them a link.' : '';
    lines.push(`${joinAnd(invited.map((i) => i.email))} ${one ? 'is' : 'are'} invited, and ${one ? 'joins' : 'join'} when they sign up${confirm}.${mailed}`);
  }
  return { kind: 'stays', lines, failed: failed.map((f) => ({ email: f.email, reason: f.reason || NOT_ADDED })) };
}

/** "<email>: <reason>" for an address the server refused. */
export const failedLine = (email: string, reason: string) => `${email}: ${reason || NOT_ADDED}`;
