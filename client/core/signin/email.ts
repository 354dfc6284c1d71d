// What counts as an email address on the sign-in screen, and the name a new account gets by default.

export const MAX_EMAIL_LENGTH = 254;
export const EXAMPLE_EMAIL = 'ada@example.com';
export const INVALID_EMAIL_MESSAGE = `Enter an email address, like ${EXAMPLE_EMAIL}.`;

/** Exactly one "@", not first; at most 254 characters; no white space; a dotted part after "@". */
export function validEmail(email: string): boolean {
  if (email.length > MAX_EMAIL_LENGTH || /\s/.test(email)) return false;
  const at = email.indexOf('@');
  if (at <= 0 || email.indexOf('@', at + 1) !== -1) return false;
  const domain = email.slice(at + 1);
  return domain.includes('.') && !domain.startsWith('.') && !domain.endsWith('.');
}

/** The typed name trimmed, or the part of the email before "@" when none was typed. */
export function displayNameFor(typed: string, email: string): string {
  const name = typed.trim();
  if (name !== '') return name;
  const at = email.indexOf('@');
  return at === -1 ? email : email.slice(0, at);
}
