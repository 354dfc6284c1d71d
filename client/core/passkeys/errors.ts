// The words shown when a passkey ceremony fails in the browser.

export type Ceremony = 'registration' | 'assertion';

export const NOT_USED = 'The passkey was not used. Try again when you are ready.';
export const ALREADY_ON_ACCOUNT = 'That passkey is already on your account.';
export const NOT_MADE = 'The passkey could not be made.';
export const DID_NOT_ANSWER = 'The passkey did not answer.';
export const NO_WEBAUTHN = 'This browser cannot use passkeys.';

/** Browser errors by name; other errors keep their message; anything else gets the ceremony's fallback. */
export function passkeyErrorMessage(error: unknown, ceremony: Ceremony): string {
  const fallback = ceremony === 'registration' ? NOT_MADE : DID_NOT_ANSWER;
  if (!(error instanceof Error) && !isErrorLike(error)) return fallback;
  const { name, message } = error as { name: string; message: string };
  if (name === 'NotAllowedError' || name === 'AbortError') return NOT_USED;
  if (name === 'InvalidStateError') return ALREADY_ON_ACCOUNT;
  return message ? message : fallback;
}

// DOMException is not an Error subclass in every engine.
function isErrorLike(value: unknown): boolean {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as { name?: unknown }).name === 'string' &&
    typeof (value as { message?: unknown }).message === 'string'
  );
}

/** Raised by the ceremonies with the words to show. */
export class PasskeyError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'PasskeyError';
  }
}
