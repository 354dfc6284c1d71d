// What the account pages read from the server, with the few readers that tolerate loose answers.
import type { Me } from '../api/types.ts';

export interface ProviderLink {
  provider: string;
  email: string;
  linked_at: string;
}

export interface AccountMe extends Me {
  password_set_at?: string | null;
}

export interface SignInRecord {
  id: string;
  device: string | null;
  this_one: boolean;
  last_seen_at: string;
}

export type PasskeyUseKind = 'approved' | 'unlocked' | 'loosened' | 'added';

/** Names may come as text or as a small record with a name (or title). */
export type Named = string | { name?: string; title?: string; [field: string]: unknown } | null | undefined;

export interface PasskeyUse {
  kind: PasskeyUseKind | string;
  hidden?: boolean;
  session?: Named;
  project?: Named;
  detail?: string | null;
  passkey?: Named;
  at: string;
}

export interface PasskeyRecord {
  id: string;
  name: string;
  created_at: string;
  last_used_at: string | null;
  last_use: PasskeyUse | null;
}

export interface PasskeysAnswer {
  passkeys: PasskeyRecord[];
  uses: PasskeyUse[];
}

export interface ApiTokenRecord {
  id: string;
  name: string;
  hint: string;
  read_only: boolean;
  last_used_at: string | null;
  expires_at: string | null;
}

export interface MadeToken {
  token: ApiTokenRecord;
  secret: string;
}

export interface NoticeSettings {
  email: string[];
  email_to: string;
  email_confirmed: boolean;
  sends_email: boolean;
}

/** The fixed start of every API token's secret. */
export const TOKEN_PREFIX = 'dvt_';

export function nameOf(value: Named): string {
  if (typeof value === 'string') return value;
  if (value && typeof value === 'object') {
    if (typeof value.name === 'string' && value.name) return value.name;
    if (typeof value.title === 'string' && value.title) return value.title;
  }
  return '';
}

export function providerLinks(me: Me | null | undefined): ProviderLink[] {
  const list = me?.providers;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (p): p is ProviderLink => typeof p === 'object' && p !== null && typeof (p as ProviderLink).provider === 'string',
  );
}

/** The address of a change that waits for its link, or nothing. */
export function waitingEmail(me: Me | null | undefined): string | null {
  const waiting = me?.email_waiting as unknown;
  if (typeof waiting === 'string' && waiting) return waiting;
  if (waiting && typeof waiting === 'object' && typeof (waiting as { email?: unknown }).email === 'string') {
    return (waiting as { email: string }).email;
  }
  return null;
}

/** The workspace slug of the page's address ("/w/{slug}/..."), or nothing. */
export function slugOfPath(path: string): string | null {
  const pieces = path.split('/').filter((p) => p !== '');
  if (pieces[0] !== 'w' || !pieces[1]) return null;
  try {
    return decodeURIComponent(pieces[1]);
  } catch {
    return pieces[1];
  }
}

/** Whether the person is an admin of the open workspace (of any, when none is open). */
export function isAdmin(me: Me | null | undefined, slug?: string | null): boolean {
  const spaces = me?.workspaces ?? [];
  const here = slug ? spaces.filter((w) => w.slug === slug) : spaces;
  return (here.length ? here : spaces).some((w) => w.role === 'admin');
}
