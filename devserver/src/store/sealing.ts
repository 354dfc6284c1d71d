// Values kept encrypted at rest: AES-256-GCM under a key of the server's own. The key never enters a
// domain's state, so snapshots and journals hold only sealed text. Each value is sealed for a context
// (what it is the value of), which is bound in as associated data: a sealed value copied onto another
// secret does not open there.
import { createCipheriv, createDecipheriv, createHash, randomBytes } from 'node:crypto';
import { ApiError } from '../http/errors.ts';
import type { StoreCore } from './core.ts';

export const SEAL_KEY_BYTES = 32;
const IV_BYTES = 12;
const TAG_BYTES = 16;
const VERSION = 'v1';

/** Opening failed: the text was changed, sealed for another context, or under another key. */
export class SealError extends Error {}

function keyId(key: Uint8Array): string {
  return createHash('sha256').update('dovrel sealing key').update(key).digest('base64url').slice(0, 8);
}

function checkKey(key: Uint8Array): void {
  if (key.length !== SEAL_KEY_BYTES) throw new Error(`A sealing key is ${SEAL_KEY_BYTES} bytes.`);
}

/** Seals a value: "v1.<key id>.<iv>.<tag>.<cipher text>", base64url parts. */
export function seal(key: Uint8Array, value: string, context: string): string {
  checkKey(key);
  const iv = randomBytes(IV_BYTES);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  cipher.setAAD(Buffer.from(context, 'utf8'));
  const data = Buffer.concat([cipher.update(value, 'utf8'), cipher.final()]);
  const tag = cipher.getAuthTag();
  return [VERSION, keyId(key), iv.toString('base64url'), tag.toString('base64url'), data.toString('base64url')].join('.');
}

/** The value back; a SealError when it cannot be (never says more than that). */
export function unseal(key: Uint8Array, sealed: string, context: string): string {
  checkKey(key);
  const parts = sealed.split('.');
  if (parts.length !== 5 || parts[0] !== VERSION) throw new SealError('This is not a sealed value.');
  const [, id, ivText, tagText, dataText] = parts;
  if (id !== keyId(key)) throw new SealError('This value was sealed under another key.');
  const iv = Buffer.from(ivText, 'base64url');
  const tag = Buffer.from(tagText, 'base64url');
  if (iv.length !== IV_BYTES || tag.length !== TAG_BYTES) throw new SealError('This is not a sealed value.');
  try {
    const decipher = createDecipheriv('aes-256-gcm', key, iv, { authTagLength: TAG_BYTES });
    decipher.setAAD(Buffer.from(context, 'utf8'));
    decipher.setAuthTag(tag);
    return Buffer.concat([decipher.update(Buffer.from(dataText, 'base64url')), decipher.final()]).toString('utf8');
  } catch {
    throw new SealError('This sealed value does not open.');
  }
}

// A store's key comes with it (StoreOptions.sealKey); tests may put another in its place.
const replaced = new WeakMap<StoreCore, Uint8Array | null>();

/** Puts another key (or none: the server keeps no secrets) in place of the store's own. */
export function useSealKey(core: StoreCore, key: Uint8Array | null): void {
  if (key) checkKey(key);
  replaced.set(core, key ? Uint8Array.from(key) : null);
}

function keyOf(core: StoreCore): Uint8Array | null {
  return replaced.has(core) ? (replaced.get(core) ?? null) : core.sealKey;
}

/** Whether this server keeps secrets at all. */
export function keepsSecrets(core: StoreCore): boolean {
  return keyOf(core) !== null;
}

const noKey = () => new ApiError(409, 'no_secrets', 'This server keeps no secrets. Its admin turns them on by setting DOVREL_SECRETS_KEY.');

/** Seals a value with the store's key; refused when the server keeps no secrets. */
export function sealValue(core: StoreCore, value: string, context: string): string {
  const key = keyOf(core);
  if (!key) throw noKey();
  return seal(key, value, context);
}

/** Opens a value sealed with the store's key. */
export function openValue(core: StoreCore, sealed: string, context: string): string {
  const key = keyOf(core);
  if (!key) throw noKey();
  return unseal(key, sealed, context);
}
