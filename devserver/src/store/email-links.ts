// Emailed links and their 6-digit codes: sign-in, sign-up and confirming an address.
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken, newCode, newId, newToken, sameHash } from './secrets.ts';
import type { EmailLink, LinkKind } from './types.ts';

export const LINK_LIFETIME_MS = 15 * 60 * 1000;

export const emailLinksDomain = defineDomain({
  name: 'email-links',
  empty: () => ({
    links: [] as EmailLink[],
    /** Wrong codes per address, to stop guessing. */
    codeFailures: new Map<string, number>(),
  }),
});

const state = (core: StoreCore) => core.state(emailLinksDomain);

export function createEmailLink(core: StoreCore, email: string, kind: LinkKind, withCode: boolean): { token: string; code: string | null } {
  const token = newToken();
  const code = withCode ? newCode() : null;
  const created = core.nowMs();
  state(core).links.push({
    id: newId('l'),
    token_hash: hashToken(token),
    code_hash: code === null ? null : hashToken(`${email.toLowerCase()}:${code}`),
    email: email.toLowerCase(),
    kind,
    created_at: new Date(created).toISOString(),
    expires_at: new Date(created + LINK_LIFETIME_MS).toISOString(),
    spent: false,
  });
  return { token, code };
}

function isLive(core: StoreCore, link: EmailLink): boolean {
  return !link.spent && Date.parse(link.expires_at) > core.nowMs();
}

/** A link that still works: not spent and not expired. */
export function liveLinkByToken(core: StoreCore, token: string): EmailLink | undefined {
  const hash = hashToken(token);
  return state(core).links.find((l) => sameHash(l.token_hash, hash) && isLive(core, l));
}

export function liveLinkByCode(core: StoreCore, email: string, code: string): EmailLink | undefined {
  const hash = hashToken(`${email.toLowerCase()}:${code}`);
  return state(core).links.find((l) => l.code_hash !== null && sameHash(l.code_hash, hash) && isLive(core, l));
}

export function linksAskedSince(core: StoreCore, email: string, sinceMs: number): number {
  const wanted = email.toLowerCase();
  return state(core).links.filter((l) => l.email === wanted && l.code_hash !== null && Date.parse(l.created_at) >= sinceMs).length;
}

/** Spends every open code and link of an address, as after too many wrong codes. */
export function spendLinksOf(core: StoreCore, email: string): void {
  for (const link of state(core).links) if (link.email === email.toLowerCase()) link.spent = true;
}

/** Counts a wrong code for an address; the count so far. */
export function countWrongCode(core: StoreCore, email: string): number {
  const failures = (state(core).codeFailures.get(email) ?? 0) + 1;
  state(core).codeFailures.set(email, failures);
  return failures;
}

export function clearWrongCodes(core: StoreCore, email: string): void {
  state(core).codeFailures.delete(email);
}
