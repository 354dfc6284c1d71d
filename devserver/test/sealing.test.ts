import { chmodSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { loadSealKey, parseSealKey, SEAL_KEY_FILE } from '../src/persist/seal-key.ts';
import { keepsSecrets, openValue, seal, SealError, sealValue, unseal, useSealKey } from '../src/store/sealing.ts';
import { Store } from '../src/store/store.ts';

const dirs: string[] = [];
afterEach(() => {
  for (const dir of dirs.splice(0)) rmSync(dir, { recursive: true, force: true });
});
function tempDir(): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'seal-key-'));
  dirs.push(dir);
  return dir;
}

const key = new Uint8Array(randomBytes(32));
const other = new Uint8Array(randomBytes(32));

describe('sealing', () => {
  it('gives the value back for its own key and context, and never holds it in the clear', () => {
    const value = 'sk_live_4eC39HqLyjWDarjtT1zdp7dc ünïcode';
    const sealed = seal(key, value, 'p1/prod/STRIPE_KEY');
    expect(sealed).not.toContain('sk_live');
    expect(Buffer.from(sealed.split('.')[4], 'base64url').toString('utf8')).not.toContain('sk_live');
    expect(unseal(key, sealed, 'p1/prod/STRIPE_KEY')).toBe(value);
    // A fresh IV each time: the same value seals differently.
    expect(seal(key, value, 'p1/prod/STRIPE_KEY')).not.toBe(sealed);
  });

  const sealed = seal(key, 'hunter2', 'p1/dev/DB_PASSWORD');
  const flip = (text: string, part: number) =>
    text
      .split('.')
      .map((p, i) => {
        if (i !== part) return p;
        const bytes = Buffer.from(p, 'base64url');
        bytes[0] ^= 1;
        return bytes.toString('base64url');
      })
      .join('.');
  it.each([
    ['another context (the value copied onto another secret)', key, sealed, 'p1/dev/OTHER'],
    ['another key', other, sealed, 'p1/dev/DB_PASSWORD'],
    ['a changed cipher text', key, flip(sealed, 4), 'p1/dev/DB_PASSWORD'],
    ['a changed tag', key, flip(sealed, 3), 'p1/dev/DB_PASSWORD'],
    ['a changed IV', key, flip(sealed, 2), 'p1/dev/DB_PASSWORD'],
    ['text that was never sealed', key, 'hunter2', 'p1/dev/DB_PASSWORD'],
    ['another version', key, sealed.replace(/^v1/, 'v0'), 'p1/dev/DB_PASSWORD'],
  ])('refuses to open %s', (_what, k, text, context) => {
    expect(() => unseal(k, text, context)).toThrow(SealError);
  });

  it('seals with the store key, and refuses to seal when the server keeps no secrets', () => {
    const store = new Store({ sealKey: key });
    const text = sealValue(store, 'v', 'c');
    expect(unseal(key, text, 'c')).toBe('v');
    expect(openValue(store, text, 'c')).toBe('v');
    expect(keepsSecrets(store)).toBe(true);
    useSealKey(store, null);
    expect(keepsSecrets(store)).toBe(false);
    expect(() => sealValue(store, 'v', 'c')).toThrow(/DOVREL_SECRETS_KEY/);
    expect(keepsSecrets(new Store({ sealKey: null }))).toBe(false);
    // Two stores made without a key do not share one.
    expect(() => openValue(new Store(), sealValue(new Store(), 'v', 'c'), 'c')).toThrow(SealError);
  });
});

describe('the sealing key', () => {
  const bytes = Buffer.from(key);
  it.each([
    ['64 hex digits', bytes.toString('hex'), bytes],
    ['base64', bytes.toString('base64'), bytes],
    ['base64url', bytes.toString('base64url'), bytes],
    ['"off"', 'off', null],
  ])('reads the setting as %s', (_what, text, want) => {
    const got = parseSealKey(text);
    expect(got === null ? null : Buffer.from(got)).toEqual(want);
  });

  it.each([['too short', 'abcd'], ['31 bytes', randomBytes(31).toString('hex')], ['a word', 'password1234']])('refuses a setting that is %s', (_what, text) => {
    expect(() => parseSealKey(text)).toThrow(/DOVREL_SECRETS_KEY/);
  });

  it('makes a key file readable by its owner only, and the next start reads the same key', () => {
    const dir = tempDir();
    const first = loadSealKey(undefined, dir);
    const file = path.join(dir, SEAL_KEY_FILE);
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(first).toBeInstanceOf(Uint8Array);
    expect(Buffer.from(loadSealKey(undefined, dir)!)).toEqual(Buffer.from(first!));
    // The setting wins over the file.
    expect(Buffer.from(loadSealKey(bytes.toString('hex'), dir)!)).toEqual(bytes);
    expect(readFileSync(file, 'utf8')).not.toContain(bytes.toString('base64url'));
  });

  it('refuses a key file others may read, and one that holds no key', () => {
    const dir = tempDir();
    loadSealKey(undefined, dir);
    const file = path.join(dir, SEAL_KEY_FILE);
    chmodSync(file, 0o644);
    expect(() => loadSealKey(undefined, dir)).toThrow(/chmod 600/);
    writeFileSync(file, 'not a key\n', { mode: 0o600 });
    chmodSync(file, 0o600);
    expect(() => loadSealKey(undefined, dir)).toThrow(/does not hold a key/);
  });

  it('leaves a server without a data folder to make its own', () => {
    expect(loadSealKey(undefined, null)).toBeUndefined();
    expect(loadSealKey('', null)).toBeUndefined();
  });
});
