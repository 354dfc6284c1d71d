import { describe, expect, it } from 'vitest';
import { createMasker, MASK, maskAll } from '../src/runner/mask.ts';

const KEY = 'sk_live_51HqLyjWDarjtT1zdp7dc';
const PASS = 'p@ss w/rd+&"quote"';

/** Feeds the text in the given chunk sizes and joins what comes out. */
function streamed(text: string, sizes: number[], values: string[]): string {
  const masker = createMasker(values);
  let out = '';
  let at = 0;
  let i = 0;
  while (at < text.length) {
    const size = sizes[i++ % sizes.length];
    out += masker.push(text.slice(at, at + size));
    at += size;
  }
  return out + masker.flush();
}

const b64 = (s: string) => Buffer.from(s).toString('base64');

describe('masking secret values in output', () => {
  it.each([
    ['the value alone', `key=${KEY}\n`, `key=${MASK}\n`],
    ['repeated, back to back and apart', `${KEY}${KEY} and ${KEY}`, `${MASK}${MASK} and ${MASK}`],
    ['two values, the longer one first where they start together', `${PASS} ${KEY}`, `${MASK} ${MASK}`],
    ['percent-encoded, as in an address', `https://x.test/?k=${encodeURIComponent(PASS)}`, `https://x.test/?k=${MASK}`],
    ['as hex', `hex ${Buffer.from(KEY).toString('hex')}`, `hex ${MASK}`],
    ['as upper-case hex', `HEX ${Buffer.from(KEY).toString('hex').toUpperCase()}`, `HEX ${MASK}`],
    ['escaped inside JSON', JSON.stringify({ password: PASS }), `{"password":"${MASK}"}`],
    ['text with no value in it', 'nothing to hide here', 'nothing to hide here'],
  ])('masks %s', (_what, text, want) => {
    expect(maskAll(text, [KEY, PASS])).toBe(want);
  });

  it.each([0, 1, 2])('masks the base64 of a value that starts %i bytes into a longer base64 text', (offset) => {
    const encoded = b64(`${'x'.repeat(offset)}Authorization: ${KEY} tail`);
    const masked = maskAll(`basic ${encoded}`, [KEY]);
    expect(masked).toContain(MASK);
    // Nothing that decodes back to the value is left.
    expect(Buffer.from(masked.replace('basic ', '').replace(MASK, ''), 'base64').toString('latin1')).not.toContain(KEY.slice(4, -4));
  });

  it('masks URL-safe base64 too', () => {
    const value = '\u00ff\u00fe secret ~~~ ???';
    const urlSafe = Buffer.from(value).toString('base64url');
    expect(maskAll(`t=${urlSafe}`, [value])).not.toContain(urlSafe.slice(2, -2));
  });

  it('masks a value split across chunks at every place, and never lets a piece of it out early', () => {
    const text = `start ${KEY} middle ${KEY} end`;
    for (let size = 1; size <= text.length; size++) {
      expect(streamed(text, [size], [KEY]), `chunks of ${size}`).toBe(`start ${MASK} middle ${MASK} end`);
    }
    expect(streamed(text, [3, 11, 1, 7], [KEY])).toBe(`start ${MASK} middle ${MASK} end`);
    // What a push gives out never holds the first half of a value whose rest has not come yet.
    const masker = createMasker([KEY]);
    const first = masker.push(`before ${KEY.slice(0, 12)}`);
    expect(first).not.toContain(KEY.slice(0, 12));
    expect(first + masker.push(`${KEY.slice(12)} after`) + masker.flush()).toBe(`before ${MASK} after`);
  });

  it('gives back a held tail that turned out not to be a value', () => {
    const masker = createMasker([KEY]);
    const out = masker.push(`x ${KEY.slice(0, 10)}`) + masker.push('... not it') + masker.flush();
    expect(out).toBe(`x ${KEY.slice(0, 10)}... not it`);
  });

  it('masks each line of a value that has several', () => {
    const pem = '-----BEGIN KEY-----\nMIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX\n-----END KEY-----';
    expect(maskAll(`key:\nMIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX\n`, [pem])).toBe(`key:\n${MASK}\n`);
  });

  it('passes output through when there is nothing to mask', () => {
    const masker = createMasker([]);
    expect(masker.push('abc')).toBe('abc');
    expect(masker.flush()).toBe('');
  });
});
