// What follows a sign-in by link or by code: the name question, the "confirmed" step, and the notice
// after an email change.
import type { LinkPlace, LinkResult, Person } from '../api/types.ts';

export interface AfterLink {
  askName: boolean;
  confirmed: boolean;
  notice: { title: string; detail: string } | null;
  /** Replace the address with "/". */
  goHome: boolean;
}

export function afterLink(result: LinkResult): AfterLink {
  const askName = result.kind === 'sign_up';
  const places = Array.isArray(result.places) ? result.places : [];
  if (result.kind === 'verify' || places.length > 0) return { askName, confirmed: true, notice: null, goHome: false };
  const notice =
    result.kind === 'change'
      ? { title: `You sign in with ${result.user?.email ?? ''} now`, detail: 'We told your old address too.' }
      : null;
  return { askName, confirmed: false, notice, goHome: true };
}

export function rolePhrase(role: string): string {
  if (role === 'admin') return 'an admin';
  if (role === 'member') return 'a member';
  return 'a guest';
}

export function personName(person: Person | string | null | undefined): string {
  if (!person) return '';
  return typeof person === 'string' ? person : person.display_name;
}

export function firstName(name: string): string {
  return name.trim().split(/\s+/)[0] ?? '';
}

/** The line under a place card: the role, or who invited and as what. */
export function placeLine(place: LinkPlace): string {
  const inviter = personName(place.invited_by);
  return inviter ? `${inviter} invited you, as ${rolePhrase(place.role)}` : `As ${rolePhrase(place.role)}`;
}

export interface ConfirmedButton {
  label: string;
  /** Workspace slug and project key to open; none opens "/". */
  slug: string | null;
  key: string | null;
}

export function confirmedButton(places: LinkPlace[]): ConfirmedButton {
  for (const place of places) {
    const project = place.projects?.[0];
    if (project) return { label: `Open ${project.name}`, slug: place.workspace_slug, key: project.key };
  }
  const first = places[0];
  if (first) return { label: `Open ${first.workspace}`, slug: first.workspace_slug, key: null };
  return { label: 'Continue', slug: null, key: null };
}

export function confirmedLead(email: string, places: LinkPlace[]): string {
  return (
    `${email} is yours.` +
    (places.length > 0 ? ' The invites waiting for it are taken up.' : ' Invites to it join you as soon as they are sent.')
  );
}
