// Part of the store's core: who the people are, and the sign-ins (bearer tokens) that act as them.
// Every domain names people through these functions.
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken, newId, newToken } from './secrets.ts';
import type { Person, SignInToken, User } from './types.ts';

export const authDomain = defineDomain({
  name: 'auth',
  empty: () => ({
    users: new Map<string, User>(),
    /** By token hash. */
    tokens: new Map<string, SignInToken>(),
  }),
});

const auth = (core: StoreCore) => core.state(authDomain);

export function userById(core: StoreCore, userId: string): User | undefined {
  return auth(core).users.get(userId);
}

export function allUsers(core: StoreCore): User[] {
  return [...auth(core).users.values()];
}

export function person(core: StoreCore, userId: string): Person {
  const user = userById(core, userId);
  return user ? { id: user.id, display_name: user.display_name } : { id: userId, display_name: 'Someone' };
}

export function firstName(p: Person): string {
  return p.display_name.split(' ')[0] || p.display_name;
}

export function userView(user: User) {
  return { id: user.id, display_name: user.display_name, email: user.email };
}

export function userByEmail(core: StoreCore, email: string): User | undefined {
  const wanted = email.toLowerCase();
  for (const user of auth(core).users.values()) if (user.email === wanted) return user;
  return undefined;
}

export function createUser(
  core: StoreCore,
  fields: { email: string; display_name: string; password_hash: string | null; email_confirmed: boolean },
): User {
  const user: User = {
    id: newId('u'),
    email: fields.email.toLowerCase(),
    display_name: fields.display_name,
    password_hash: fields.password_hash,
    email_confirmed: fields.email_confirmed,
    hold_to_approve: true,
    created_at: core.now(),
  };
  auth(core).users.set(user.id, user);
  return user;
}

/** Starts a sign-in; the token is handed out once and only its hash is kept. */
export function issueToken(core: StoreCore, userId: string): string {
  const token = newToken();
  const hash = hashToken(token);
  const now = core.now();
  auth(core).tokens.set(hash, { id: newId('si'), hash, user_id: userId, created_at: now, last_used_at: now });
  return token;
}

export function userForToken(core: StoreCore, token: string): User | undefined {
  if (!token) return undefined;
  const entry = auth(core).tokens.get(hashToken(token));
  if (!entry) return undefined;
  entry.last_used_at = core.now();
  return auth(core).users.get(entry.user_id);
}

export function isSignInToken(core: StoreCore, token: string): boolean {
  return token !== '' && auth(core).tokens.has(hashToken(token));
}

export function signInsOfUser(core: StoreCore, userId: string): SignInToken[] {
  return [...auth(core).tokens.values()].filter((t) => t.user_id === userId);
}

/** Ends a sign-in by its hash; open streams of it are told. False when it had ended already. */
export function endSignInByHash(core: StoreCore, hash: string): boolean {
  if (!auth(core).tokens.delete(hash)) return false;
  core.emit({ type: 'sign_out', token_hash: hash });
  return true;
}

export function revokeToken(core: StoreCore, token: string): void {
  endSignInByHash(core, hashToken(token));
}
