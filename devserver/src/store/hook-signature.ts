// Webhook signatures: HMAC-SHA256 of the raw body with the hook's secret, written as hex. A header is
// compared in constant time, digest against digest, so how much of it matched never shows in timing.
import { createHmac, timingSafeEqual } from 'node:crypto';

export type SignatureCheck = 'good' | 'bad' | 'missing';

/** The hex digest a sender puts in its signature header. */
export function signBody(secret: string, body: Uint8Array): string {
  return createHmac('sha256', secret).update(body).digest('hex');
}

/**
 * Checks a signature header's value against the body. GitHub writes "sha256=<hex>", Sentry and Linear
 * the bare hex; anything that is not 64 hex digits after the prefix is a bad signature.
 */
export function checkSignature(secret: string, body: Uint8Array, header: string | null | undefined, prefix = ''): SignatureCheck {
  if (header === undefined || header === null || header.trim() === '') return 'missing';
  const value = header.trim();
  if (!value.startsWith(prefix)) return 'bad';
  const hex = value.slice(prefix.length);
  if (!/^[0-9a-fA-F]{64}$/.test(hex)) return 'bad';
  const given = Buffer.from(hex, 'hex');
  const expected = createHmac('sha256', secret).update(body).digest();
  return given.length === expected.length && timingSafeEqual(given, expected) ? 'good' : 'bad';
}
