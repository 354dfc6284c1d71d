// Texts of the people step.
export const PEOPLE_LEAD = 'Each person works with their own agent in private sessions. Only what they finish reaches the team.';
export const NOT_AN_EMAIL = 'This is not an email address.';

export const nonAdminText = (workspace: string): string =>
  `Only an admin of ${workspace} adds people. Ask one to add the people you work with.`;

/** "Add people", "Add 1 person", "Add <n> people", or "Adding" while sending. */
export function addButton(valid: number, busy: boolean): string {
  if (busy) return 'Adding';
  if (valid === 0) return 'Add people';
  return valid === 1 ? 'Add 1 person' : `Add ${valid} people`;
}

/** What one address came to. */
export type InviteResult =
  | { kind: 'joined'; email: string; name: string }
  | { kind: 'invited'; email: string; emailed: boolean }
  | { kind: 'failed'; email: string; reason: string };

/** The line under a result: "joined now", "No account yet · emailed a link" or "No account yet". */
export function resultLine(r: InviteResult): string {
  if (r.kind === 'joined') return 'joined now';
  if (r.kind === 'invited') return r.emailed ? 'No account yet · emailed a link' : 'No account yet';
  return r.reason;
}

/** The server address shown without its scheme: the configured one, else the page's own origin. */
export function serverShown(configured: string, origin: string): string {
  return (configured || origin).replace(/^[a-z][a-z0-9+.-]*:\/\//i, '').replace(/\/$/, '');
}

/** "Tell them to sign up at <server> with <email>. They land in <workspace>, with no workspace of their own." */
export function tellThem(server: string, invited: readonly string[], workspace: string): string {
  const with_ = invited.length === 1 ? invited[0] : 'the addresses above';
  return `Tell them to sign up at ${server} with ${with_}. They land in ${workspace}, with no workspace of their own.`;
}

/** The answer of addMember read as a result. */
export function readAddMember(email: string, answer: unknown): InviteResult {
  const a = (answer ?? {}) as { member?: { user?: { display_name?: string } } | null; emailed?: boolean };
  if (a.member) return { kind: 'joined', email, name: a.member.user?.display_name ?? email };
  return { kind: 'invited', email, emailed: a.emailed === true };
}
