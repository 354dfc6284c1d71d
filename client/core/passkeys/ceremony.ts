// Turns the server's passkey options into what the browser's WebAuthn calls take, and the browser's
// answers into what the server reads.
import { fromBase64url, toBase64url } from './base64url.ts';

export type PasskeyAction =
  | { type: 'register' }
  | { type: 'approve'; request_id: string }
  | { type: 'lock'; project_id: string; lock: 'off' | 'chosen' | 'all' }
  | { type: 'unlock'; project_id: string; name: string };

/** Answer of `passkeyOptions`; binary values are Base64url text. */
export interface PasskeyOptions {
  challenge_id: string;
  challenge: string;
  rp_id: string;
  rp_name: string;
  user_handle: string;
  user_name: string;
  user_display_name: string;
  algorithms: number[];
  credentials: string[];
  timeout_ms: number;
}

export interface Assertion {
  challenge_id: string;
  credential_id: string;
  client_data_json: string;
  authenticator_data: string;
  signature: string;
}

export interface Registration {
  challenge_id: string;
  credential_id: string;
  client_data_json: string;
  attestation_object: string;
}

const credentialList = (ids: string[]): PublicKeyCredentialDescriptor[] =>
  ids.map((id) => ({ type: 'public-key', id: fromBase64url(id) }));

export function creationOptions(options: PasskeyOptions): PublicKeyCredentialCreationOptions {
  return {
    challenge: fromBase64url(options.challenge),
    rp: { id: options.rp_id, name: options.rp_name },
    user: { id: fromBase64url(options.user_handle), name: options.user_name, displayName: options.user_display_name },
    pubKeyCredParams: options.algorithms.map((alg) => ({ type: 'public-key', alg })),
    excludeCredentials: credentialList(options.credentials ?? []),
    authenticatorSelection: { residentKey: 'preferred', userVerification: 'required' },
    attestation: 'none',
    timeout: options.timeout_ms,
  };
}

export function requestOptions(options: PasskeyOptions): PublicKeyCredentialRequestOptions {
  return {
    challenge: fromBase64url(options.challenge),
    rpId: options.rp_id,
    allowCredentials: credentialList(options.credentials ?? []),
    userVerification: 'required',
    timeout: options.timeout_ms,
  };
}

interface MadeCredential {
  rawId: ArrayBuffer;
  response: { clientDataJSON: ArrayBuffer; attestationObject: ArrayBuffer };
}

interface AnsweredCredential {
  rawId: ArrayBuffer;
  response: { clientDataJSON: ArrayBuffer; authenticatorData: ArrayBuffer; signature: ArrayBuffer };
}

export function registrationOf(challengeId: string, credential: MadeCredential): Registration {
  return {
    challenge_id: challengeId,
    credential_id: toBase64url(credential.rawId),
    client_data_json: toBase64url(credential.response.clientDataJSON),
    attestation_object: toBase64url(credential.response.attestationObject),
  };
}

export function assertionOf(challengeId: string, credential: AnsweredCredential): Assertion {
  return {
    challenge_id: challengeId,
    credential_id: toBase64url(credential.rawId),
    client_data_json: toBase64url(credential.response.clientDataJSON),
    authenticator_data: toBase64url(credential.response.authenticatorData),
    signature: toBase64url(credential.response.signature),
  };
}
