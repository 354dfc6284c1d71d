import { describe, expect, it } from 'vitest';
import { fromBase64url, toBase64url } from './base64url.ts';
import { passkeyErrorMessage } from './errors.ts';
import { assertionOf, creationOptions, requestOptions, type PasskeyOptions } from './ceremony.ts';

const bytes = (...values: number[]) => new Uint8Array(values);

describe('Base64url', () => {
  it.each([
    [bytes(), ''],
    [bytes(0), 'AA'],
    [bytes(0, 0), 'AAA'],
    [bytes(0, 0, 0), 'AAAA'],
    [bytes(0xfb, 0xff), '-_8'],
    [bytes(0xff, 0xfe, 0xfd, 0xfc), '__79_A'],
    [new TextEncoder().encode('passkey?'), 'cGFzc2tleT8'],
  ])('%j <-> %j', (data, text) => {
    expect(toBase64url(data)).toBe(text);
    expect(Array.from(fromBase64url(text))).toEqual(Array.from(data));
  });

  it('encodes a view at its own offset, not its whole buffer', () => {
    const whole = bytes(1, 2, 3, 4, 5);
    expect(toBase64url(whole.subarray(1, 3))).toBe(toBase64url(bytes(2, 3)));
    expect(toBase64url(whole.buffer)).toBe(toBase64url(whole));
  });

  it.each(['a+b', 'a/b', 'abc$', 'A'])('refuses %j', (text) => {
    expect(() => fromBase64url(text)).toThrow();
  });

  it('accepts padded text', () => {
    expect(Array.from(fromBase64url('AA=='))).toEqual([0]);
  });
});

describe('passkey error words', () => {
  const dom = (name: string, message = 'browser words') => Object.assign(new Error(message), { name });
  it.each([
    [dom('NotAllowedError'), 'registration', 'The passkey was not used. Try again when you are ready.'],
    [dom('AbortError'), 'assertion', 'The passkey was not used. Try again when you are ready.'],
    [dom('InvalidStateError'), 'registration', 'That passkey is already on your account.'],
    [dom('SecurityError', 'The operation is insecure.'), 'assertion', 'The operation is insecure.'],
    [dom('TypeError', ''), 'registration', 'The passkey could not be made.'],
    [{ name: 'NotAllowedError', message: 'x' }, 'assertion', 'The passkey was not used. Try again when you are ready.'],
    ['just text', 'registration', 'The passkey could not be made.'],
    [undefined, 'assertion', 'The passkey did not answer.'],
  ] as const)('%j in %s', (error, ceremony, words) => {
    expect(passkeyErrorMessage(error, ceremony)).toBe(words);
  });
});

describe('ceremony options', () => {
  const options: PasskeyOptions = {
    challenge_id: 'c1',
    challenge: 'AQID',
    rp_id: 'localhost',
    rp_name: 'Dovrel Dore',
    user_handle: 'BAU',
    user_name: 'ann@x.io',
    user_display_name: 'Ann',
    algorithms: [-7, -257],
    credentials: ['Cgs'],
    timeout_ms: 60000,
  };

  it('asks to create with user verification required and the existing passkeys excluded', () => {
    const made = creationOptions(options);
    expect(Array.from(made.challenge as Uint8Array)).toEqual([1, 2, 3]);
    expect(made.rp).toEqual({ id: 'localhost', name: 'Dovrel Dore' });
    expect(Array.from(made.user.id as Uint8Array)).toEqual([4, 5]);
    expect(made.user.name).toBe('ann@x.io');
    expect(made.user.displayName).toBe('Ann');
    expect(made.pubKeyCredParams).toEqual([
      { type: 'public-key', alg: -7 },
      { type: 'public-key', alg: -257 },
    ]);
    expect(made.excludeCredentials?.map((c) => Array.from(c.id as Uint8Array))).toEqual([[10, 11]]);
    expect(made.authenticatorSelection).toEqual({ residentKey: 'preferred', userVerification: 'required' });
    expect(made.attestation).toBe('none');
    expect(made.timeout).toBe(60000);
  });

  it('asks for an assertion limited to the account passkeys', () => {
    const asked = requestOptions(options);
    expect(asked.rpId).toBe('localhost');
    expect(asked.userVerification).toBe('required');
    expect(asked.allowCredentials?.map((c) => [c.type, Array.from(c.id as Uint8Array)])).toEqual([['public-key', [10, 11]]]);
    expect(asked.timeout).toBe(60000);
  });

  it('sends the answer as Base64url without padding', () => {
    const buf = (...v: number[]) => new Uint8Array(v).buffer;
    expect(
      assertionOf('c1', {
        rawId: buf(10, 11),
        response: { clientDataJSON: buf(123), authenticatorData: buf(1, 2), signature: buf(0xff) },
      }),
    ).toEqual({ challenge_id: 'c1', credential_id: 'Cgs', client_data_json: 'ew', authenticator_data: 'AQI', signature: '_w' });
  });
});
