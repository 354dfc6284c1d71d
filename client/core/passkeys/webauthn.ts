// The two passkey ceremonies against the browser and the server.
import { api } from '../api/catalogue.ts';
import { ServerError } from '../http/server-error.ts';
import { prefs, signal } from '../prefs/preferences.ts';
import { assertionOf, creationOptions, registrationOf, requestOptions, type Assertion, type PasskeyAction, type PasskeyOptions } from './ceremony.ts';
import { DID_NOT_ANSWER, NOT_MADE, PasskeyError, passkeyErrorMessage } from './errors.ts';

export function webAuthnAvailable(): boolean {
  return (
    typeof window !== 'undefined' &&
    typeof window.PublicKeyCredential === 'function' &&
    typeof navigator !== 'undefined' &&
    typeof navigator.credentials?.create === 'function'
  );
}

async function options(action: PasskeyAction): Promise<PasskeyOptions> {
  return (await api.passkeyOptions(action)) as unknown as PasskeyOptions;
}

/** Proof of the person for adding a passkey: the emailed code, or the password when the server sends no email. */
export interface PasskeyProof {
  password?: string;
  code?: string;
}

/** Makes a passkey in the browser and adds it to the account; remembers it as made on this device. */
export async function registerPasskey(proof: PasskeyProof): Promise<{ id: string }> {
  const asked = await options({ type: 'register' });
  let credential: Credential | null;
  try {
    credential = await navigator.credentials.create({ publicKey: creationOptions(asked) });
  } catch (error) {
    throw new PasskeyError(passkeyErrorMessage(error, 'registration'));
  }
  if (!credential) throw new PasskeyError(NOT_MADE);
  const made = registrationOf(asked.challenge_id, credential as unknown as Parameters<typeof registrationOf>[1]);
  const answer = await api.addPasskey({ ...made, password: proof.password ?? '', code: proof.code ?? '' });
  const id = String((answer as { id?: unknown } | undefined)?.id ?? '');
  if (id) prefs.addPasskeyHere(id);
  signal('passkeys-changed');
  return { id };
}

/** Asks a passkey of the account to approve the action; nothing when the account has none. */
export async function assertPasskey(action: PasskeyAction): Promise<Assertion | null> {
  const asked = await options(action);
  if (!Array.isArray(asked.credentials) || asked.credentials.length === 0) return null;
  let credential: Credential | null;
  try {
    credential = await navigator.credentials.get({ publicKey: requestOptions(asked) });
  } catch (error) {
    throw new PasskeyError(passkeyErrorMessage(error, 'assertion'));
  }
  if (!credential) throw new PasskeyError(DID_NOT_ANSWER);
  return assertionOf(asked.challenge_id, credential as unknown as Parameters<typeof assertionOf>[1]);
}

/** The words of a failed passkey step: a server error's or a ceremony's message, else the fallback. */
export function passkeyFailure(error: unknown, fallback: string): string {
  if ((error instanceof ServerError || error instanceof PasskeyError) && error.message) return error.message;
  return fallback;
}
