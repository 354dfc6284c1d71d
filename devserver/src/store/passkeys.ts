// Passkeys: WebAuthn challenges, registration and assertion, verified for real, and the one-time
// hand-off codes that open a sign-in on a phone.
import { randomBytes } from 'node:crypto';
import {
  verifyAuthenticationResponse,
  verifyRegistrationResponse,
  type AuthenticatorTransportFuture,
} from '@simplewebauthn/server';
import { badRequest, conflict, notFound } from '../http/errors.ts';
import { issueToken, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken, newId, newToken, sameHash, verifyPassword } from './secrets.ts';
import type { User } from './types.ts';

export const RP_NAME = 'Dovrel Dore';
/** ES256 and RS256, the two every authenticator offers one of. */
export const ALGORITHMS = [-7, -257];
export const CHALLENGE_LIFETIME_MS = 5 * 60 * 1000;
export const HANDOFF_LIFETIME_MS = 2 * 60 * 1000;

export type PasskeyAction =
  | { type: 'register' }
  | { type: 'approve'; request_id: string }
  | { type: 'lock'; project_id: string; lock: 'off' | 'chosen' | 'all' }
  | { type: 'unlock'; project_id: string; name: string };

interface Challenge {
  id: string;
  user_id: string;
  challenge: string;
  action: PasskeyAction;
  rp_id: string;
  origin: string;
  expires_at: number;
}

export interface Passkey {
  id: string;
  user_id: string;
  name: string;
  credential_id: string;
  public_key: Uint8Array;
  counter: number;
  transports: AuthenticatorTransportFuture[];
  created_at: string;
  last_used_at: string | null;
  last_use: PasskeyUse | null;
}

export interface PasskeyUse {
  kind: 'approved' | 'unlocked' | 'loosened' | 'added';
  hidden: boolean;
  session: string | null;
  project: string | null;
  detail: string | null;
  passkey: string;
  at: string;
}

interface Handoff {
  hash: string;
  user_id: string;
  expires_at: number;
}

export const passkeysDomain = defineDomain({
  name: 'passkeys',
  empty: () => ({
    challenges: new Map<string, Challenge>(),
    passkeys: [] as Passkey[],
    /** By user id, newest first. */
    uses: new Map<string, PasskeyUse[]>(),
    /** WebAuthn user handle by user id. */
    handles: new Map<string, string>(),
    handoffs: [] as Handoff[],
  }),
});

export type PasskeyState = ReturnType<typeof passkeysDomain.empty>;

export function passkeyState(core: StoreCore): PasskeyState {
  return core.state(passkeysDomain);
}

const b64url = (bytes: Uint8Array): string => Buffer.from(bytes).toString('base64url');

/**
 * Where the ceremony runs: the page's origin must be one the server allows, and the relying party
 * is the page's host name when that is a local name (the desktop page's scheme has no host).
 */
export function ceremonySite(origin: string | undefined, allowed: (origin: string) => boolean): { origin: string; rp_id: string } {
  if (!origin || !allowed(origin)) throw badRequest('Passkeys work only from the app’s own address.', 'bad_origin');
  let host = '';
  try {
    host = new URL(origin).hostname;
  } catch {
    host = '';
  }
  return { origin, rp_id: host === 'localhost' || host === '127.0.0.1' ? host : 'localhost' };
}

function userHandle(state: PasskeyState, user: User): string {
  let handle = state.handles.get(user.id);
  if (!handle) {
    handle = b64url(randomBytes(16));
    state.handles.set(user.id, handle);
  }
  return handle;
}

export function passkeysOf(core: StoreCore, userId: string): Passkey[] {
  return passkeyState(core).passkeys.filter((p) => p.user_id === userId);
}

/** The options the browser needs to make a passkey or answer with one, bound to the action. */
export function passkeyOptions(core: StoreCore, user: User, action: PasskeyAction, site: { origin: string; rp_id: string }) {
  const state = passkeyState(core);
  const now = core.nowMs();
  for (const [id, c] of state.challenges) if (c.expires_at <= now) state.challenges.delete(id);
  const challenge: Challenge = {
    id: newId('ch'),
    user_id: user.id,
    challenge: b64url(randomBytes(32)),
    action,
    rp_id: site.rp_id,
    origin: site.origin,
    expires_at: now + CHALLENGE_LIFETIME_MS,
  };
  state.challenges.set(challenge.id, challenge);
  return {
    challenge_id: challenge.id,
    challenge: challenge.challenge,
    rp_id: site.rp_id,
    rp_name: RP_NAME,
    user_handle: userHandle(state, user),
    user_name: user.email,
    user_display_name: user.display_name,
    algorithms: ALGORITHMS,
    credentials: passkeysOf(core, user.id).map((p) => p.credential_id),
    timeout_ms: CHALLENGE_LIFETIME_MS,
  };
}

const sameAction = (a: PasskeyAction, b: PasskeyAction): boolean => JSON.stringify(sortKeys(a)) === JSON.stringify(sortKeys(b));
const sortKeys = (o: object): [string, unknown][] => Object.entries(o).sort(([x], [y]) => x.localeCompare(y));

const challengeSpent = () =>
  badRequest('This passkey request ran out or was used already. Try again.', 'challenge_spent');

/** Takes the challenge once: it is spent whether or not what follows succeeds. */
function takeChallenge(core: StoreCore, user: User, challengeId: string, action: PasskeyAction): Challenge {
  const state = passkeyState(core);
  const challenge = state.challenges.get(challengeId);
  if (!challenge || challenge.user_id !== user.id) throw challengeSpent();
  state.challenges.delete(challengeId);
  if (challenge.expires_at <= core.nowMs() || !sameAction(challenge.action, action)) throw challengeSpent();
  return challenge;
}

export function passkeyName(userAgent: string | undefined): string {
  const ua = userAgent ?? '';
  const browser = /Edg\//.test(ua)
    ? 'Edge'
    : /Firefox\//.test(ua)
      ? 'Firefox'
      : /Chromium\//.test(ua)
        ? 'Chromium'
        : /Chrome\//.test(ua)
          ? 'Chrome'
          : /Safari\//.test(ua)
            ? 'Safari'
            : 'A browser';
  const system = /Android/.test(ua)
    ? 'Android'
    : /iPhone|iPad/.test(ua)
      ? 'iOS'
      : /Windows/.test(ua)
        ? 'Windows'
        : /Mac OS X|Macintosh/.test(ua)
          ? 'macOS'
          : /Linux|X11/.test(ua)
            ? 'Linux'
            : '';
  return system ? `${browser} on ${system}` : browser;
}

function recordUse(core: StoreCore, userId: string, use: PasskeyUse): void {
  const state = passkeyState(core);
  state.uses.set(userId, [use, ...(state.uses.get(userId) ?? [])].slice(0, 50));
}

export interface NewPasskey {
  challenge_id: string;
  credential_id: string;
  client_data_json: string;
  attestation_object: string;
  password: string;
  code: string;
}

/** The proof asked before a passkey is added: the emailed code, or the password without email. */
export interface Proof {
  sendsEmail: boolean;
  takeCode: (user: User, code: string) => void;
}

export async function addPasskey(
  core: StoreCore,
  user: User,
  body: NewPasskey,
  proof: Proof,
  userAgent: string | undefined,
): Promise<{ id: string }> {
  const challenge = takeChallenge(core, user, body.challenge_id, { type: 'register' });
  if (proof.sendsEmail) {
    proof.takeCode(user, body.code);
  } else if (!(await verifyPassword(body.password, user.password_hash))) {
    throw badRequest('That password is not right.', 'wrong_password');
  }
  let verified;
  try {
    verified = await verifyRegistrationResponse({
      response: {
        id: body.credential_id,
        rawId: body.credential_id,
        type: 'public-key',
        response: { clientDataJSON: body.client_data_json, attestationObject: body.attestation_object },
        clientExtensionResults: {},
      },
      expectedChallenge: challenge.challenge,
      expectedOrigin: challenge.origin,
      expectedRPID: challenge.rp_id,
      requireUserVerification: true,
      supportedAlgorithmIDs: ALGORITHMS,
    });
  } catch {
    throw badRequest('The passkey could not be checked. Try again.', 'passkey_invalid');
  }
  if (!verified.verified) throw badRequest('The passkey could not be checked. Try again.', 'passkey_invalid');
  const credential = verified.registrationInfo.credential;
  const state = passkeyState(core);
  if (state.passkeys.some((p) => p.credential_id === credential.id)) {
    throw conflict('That passkey is already on your account.', 'passkey_exists');
  }
  const now = core.now();
  const passkey: Passkey = {
    id: newId('pk'),
    user_id: user.id,
    name: passkeyName(userAgent),
    credential_id: credential.id,
    public_key: credential.publicKey,
    counter: credential.counter,
    transports: credential.transports ?? [],
    created_at: now,
    last_used_at: null,
    last_use: null,
  };
  state.passkeys.push(passkey);
  recordUse(core, user.id, { kind: 'added', hidden: false, session: null, project: null, detail: null, passkey: passkey.name, at: now });
  return { id: passkey.id };
}

export interface PasskeyAnswer {
  challenge_id: string;
  credential_id: string;
  client_data_json: string;
  authenticator_data: string;
  signature: string;
}

/** What an approval names when it is recorded as a use. */
export interface UseDetail {
  session?: string | null;
  project?: string | null;
  detail?: string | null;
  hidden?: boolean;
}

const USE_KIND = { approve: 'approved', unlock: 'unlocked', lock: 'loosened' } as const;

/**
 * Checks a passkey answer for an action (approvals, lock changes): the challenge was made for this
 * person and this action, the passkey is theirs, and the signature holds with user verification.
 */
export async function verifyPasskeyAnswer(
  core: StoreCore,
  user: User,
  answer: PasskeyAnswer,
  action: Exclude<PasskeyAction, { type: 'register' }>,
  use: UseDetail = {},
): Promise<Passkey> {
  const challenge = takeChallenge(core, user, answer.challenge_id, action);
  const passkey = passkeysOf(core, user.id).find((p) => p.credential_id === answer.credential_id);
  if (!passkey) throw badRequest('That passkey is not on your account.', 'passkey_unknown');
  let verified;
  try {
    verified = await verifyAuthenticationResponse({
      response: {
        id: answer.credential_id,
        rawId: answer.credential_id,
        type: 'public-key',
        response: {
          clientDataJSON: answer.client_data_json,
          authenticatorData: answer.authenticator_data,
          signature: answer.signature,
        },
        clientExtensionResults: {},
      },
      expectedChallenge: challenge.challenge,
      expectedOrigin: challenge.origin,
      expectedRPID: challenge.rp_id,
      credential: {
        id: passkey.credential_id,
        publicKey: new Uint8Array(passkey.public_key),
        counter: passkey.counter,
        transports: passkey.transports,
      },
      requireUserVerification: true,
    });
  } catch {
    throw badRequest('The passkey did not answer.', 'passkey_invalid');
  }
  if (!verified.verified) throw badRequest('The passkey did not answer.', 'passkey_invalid');
  const now = core.now();
  passkey.counter = verified.authenticationInfo.newCounter;
  passkey.last_used_at = now;
  const entry: PasskeyUse = {
    kind: USE_KIND[action.type],
    hidden: use.hidden ?? false,
    session: use.session ?? null,
    project: use.project ?? null,
    detail: use.detail ?? (action.type === 'unlock' ? action.name : action.type === 'lock' ? action.lock : null),
    passkey: passkey.name,
    at: now,
  };
  passkey.last_use = entry;
  recordUse(core, user.id, entry);
  return passkey;
}

export function passkeyList(core: StoreCore, user: User) {
  return {
    passkeys: passkeysOf(core, user.id).map((p) => ({
      id: p.id,
      name: p.name,
      created_at: p.created_at,
      last_used_at: p.last_used_at,
      last_use: p.last_use,
    })),
    uses: passkeyState(core).uses.get(user.id) ?? [],
  };
}

export function removePasskey(core: StoreCore, user: User, passkeyId: string): void {
  const state = passkeyState(core);
  const index = state.passkeys.findIndex((p) => p.id === passkeyId && p.user_id === user.id);
  if (index === -1) throw notFound('That passkey is not on your account.');
  state.passkeys.splice(index, 1);
}

/** A one-time code that lets a phone open a short sign-in of this person. */
export function makeHandoff(core: StoreCore, user: User): { code: string; expires_at: string } {
  const state = passkeyState(core);
  const now = core.nowMs();
  state.handoffs = state.handoffs.filter((h) => h.expires_at > now);
  const code = newToken();
  state.handoffs.push({ hash: hashToken(code), user_id: user.id, expires_at: now + HANDOFF_LIFETIME_MS });
  return { code, expires_at: new Date(now + HANDOFF_LIFETIME_MS).toISOString() };
}

export function redeemHandoff(core: StoreCore, code: string): { token: string } {
  const state = passkeyState(core);
  const now = core.nowMs();
  const hash = hashToken(code);
  const handoff = state.handoffs.find((h) => sameHash(h.hash, hash));
  if (!handoff || handoff.expires_at <= now || !userById(core, handoff.user_id)) {
    throw badRequest('This code no longer works. Press Approve in the app again.', 'handoff_spent');
  }
  state.handoffs = state.handoffs.filter((h) => h !== handoff);
  return { token: issueToken(core, handoff.user_id) };
}
