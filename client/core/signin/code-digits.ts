// The six-digit code typed on the sign-in screen and in the email-code field.

export const CODE_LENGTH = 6;

/** Keeps digits only, at most six: other characters are dropped as typed. */
export function codeDigits(text: string): string {
  return text.replace(/\D+/g, '').slice(0, CODE_LENGTH);
}

export function codeComplete(code: string): boolean {
  return code.length === CODE_LENGTH && /^\d+$/.test(code);
}
