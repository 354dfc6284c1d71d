// Where the key that seals secret values comes from: the setting DOVREL_SECRETS_KEY, else a key file
// of the server's own in its data folder (made on first start, readable by its owner only). A server
// without a data folder keeps its data in memory, and a key made for the process does for that.
import { closeSync, fstatSync, mkdirSync, openSync, readFileSync, statSync, writeSync } from 'node:fs';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { SEAL_KEY_BYTES } from '../store/sealing.ts';

export const SEAL_KEY_FILE = 'secrets.key';

export class SealKeyError extends Error {}

/** The key from the setting's text: 32 bytes as base64, base64url or 64 hex digits; "off" keeps no secrets. */
export function parseSealKey(text: string): Uint8Array | null {
  const t = text.trim();
  if (t === 'off') return null;
  const bytes = /^[0-9a-fA-F]{64}$/.test(t)
    ? Buffer.from(t, 'hex')
    : /^[A-Za-z0-9+/_-]{43}=?$/.test(t)
      ? Buffer.from(t.replace(/\+/g, '-').replace(/\//g, '_').replace(/=$/, ''), 'base64url')
      : null;
  if (!bytes || bytes.length !== SEAL_KEY_BYTES) {
    throw new SealKeyError('DOVREL_SECRETS_KEY is 32 bytes written as 64 hex digits or as base64, or "off".');
  }
  return new Uint8Array(bytes);
}

function readKeyFile(file: string): Uint8Array {
  const fd = openSync(file, 'r');
  try {
    // Another user able to read the key could open every secret: such a file is not used.
    if ((fstatSync(fd).mode & 0o077) !== 0) {
      throw new SealKeyError(`${file} may be read by others; make it readable by its owner only (chmod 600) and start again.`);
    }
    const text = readFileSync(fd, 'utf8').trim();
    const bytes = Buffer.from(text, 'base64url');
    if (bytes.length !== SEAL_KEY_BYTES || !/^[A-Za-z0-9_-]+$/.test(text)) throw new SealKeyError(`${file} does not hold a key.`);
    return new Uint8Array(bytes);
  } finally {
    closeSync(fd);
  }
}

function makeKeyFile(file: string): Uint8Array {
  const key = randomBytes(SEAL_KEY_BYTES);
  // "wx": never over a key another start made in between; 0600 from the first byte.
  const fd = openSync(file, 'wx', 0o600);
  try {
    writeSync(fd, `${key.toString('base64url')}\n`);
  } finally {
    closeSync(fd);
  }
  return new Uint8Array(key);
}

/**
 * The sealing key: the setting when given, else the data folder's key file (made when missing),
 * else undefined (the store makes one for the process). Null means the server keeps no secrets.
 */
export function loadSealKey(setting: string | undefined, dataDir: string | null): Uint8Array | null | undefined {
  if (setting !== undefined && setting.trim() !== '') return parseSealKey(setting);
  if (dataDir === null) return undefined;
  mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const file = path.join(dataDir, SEAL_KEY_FILE);
  let exists = true;
  try {
    statSync(file);
  } catch {
    exists = false;
  }
  return exists ? readKeyFile(file) : makeKeyFile(file);
}
