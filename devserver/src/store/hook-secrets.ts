// Where webhook secrets are kept: sealed with AES-256-GCM, never in the clear. The secret is needed
// again to check each delivery, so it is sealed rather than hashed.
//
// sealHookSecret and openHookSecret are the one seam to the server's store of secrets: until that
// store holds them, the key lives in this process only, so a restart leaves sealed secrets unreadable
// and their hooks ask for a new one (a delivery is then refused, never let through).
import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';

export interface SealedSecret {
  iv: string;
  tag: string;
  data: string;
}

const processKey = randomBytes(32);

export function sealHookSecret(plain: string): SealedSecret {
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', processKey, iv);
  const data = Buffer.concat([cipher.update(plain, 'utf8'), cipher.final()]);
  return { iv: iv.toString('base64'), tag: cipher.getAuthTag().toString('base64'), data: data.toString('base64') };
}

/** The secret, or null when it cannot be opened (sealed by another run, or tampered with). */
export function openHookSecret(sealed: SealedSecret): string | null {
  try {
    const decipher = createDecipheriv('aes-256-gcm', processKey, Buffer.from(sealed.iv, 'base64'));
    decipher.setAuthTag(Buffer.from(sealed.tag, 'base64'));
    return Buffer.concat([decipher.update(Buffer.from(sealed.data, 'base64')), decipher.final()]).toString('utf8');
  } catch {
    return null;
  }
}
