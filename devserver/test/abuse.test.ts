import { request } from 'node:http';
import { connect } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, PASSWORD, startHarness, type Harness } from './helpers.ts';

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(() => h.close());

/** Sends raw bytes and gives back the whole answer as text. */
function raw(text: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const socket = connect(h.server.port, '127.0.0.1', () => socket.write(text));
    let out = '';
    socket.on('data', (d) => (out += d.toString()));
    socket.on('end', () => resolve(out));
    socket.on('error', reject);
    setTimeout(() => {
      socket.destroy();
      resolve(out);
    }, 3000);
  });
}

const bodyOf = (answer: string) => JSON.parse(answer.slice(answer.indexOf('\r\n\r\n') + 4));

describe('bodies are read only up to their limit', () => {
  it('a body without a length is refused once it passes the limit, long before it ends', async () => {
    const total = 64 * 1024 * 1024;
    const chunk = new Uint8Array(64 * 1024).fill(0x61);
    let sent = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (sent >= total) return controller.close();
        sent += chunk.byteLength;
        controller.enqueue(chunk);
      },
    });
    const res = await fetch(`${h.base}/v1/auth/sign-in`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body,
      duplex: 'half',
    } as RequestInit);
    expect(res.status).toBe(400);
    expect((await res.json()).error).toEqual({ code: 'bad_request', message: 'The request is too large.' });
    // What reached the server past the 1 MB limit is what sat in the socket's buffers, not the rest.
    expect(sent).toBeLessThan(16 * 1024 * 1024);
  });

  it.each([
    ['over a route’s limit', 2 * 1024 * 1024, 400, { code: 'bad_request', message: 'The request is too large.' }],
    ['over what any route takes', 600 * 1024 * 1024, 413, { code: 'too_large', message: 'The request is too large.' }],
  ])('a declared length %s is refused before the body comes', async (_name, length, status, error) => {
    // Only the headers are sent: an answer that waited for the body would never come.
    const answer = await new Promise<{ status: number; body: string }>((resolve, reject) => {
      const req = request(`${h.base}/v1/auth/sign-in`, { method: 'POST', headers: { 'Content-Type': 'application/json', 'Content-Length': String(length) } }, (res) => {
        let text = '';
        res.on('data', (d) => (text += d));
        res.on('end', () => resolve({ status: res.statusCode ?? 0, body: text }));
      });
      req.on('error', reject);
      req.flushHeaders();
      setTimeout(() => req.destroy(new Error('no answer before the body')), 3000);
    });
    expect(answer.status).toBe(status);
    expect(JSON.parse(answer.body).error).toEqual(error);
  });
});

describe('password sign-in', () => {
  it('gives five tries per address, then waits 15 minutes even for the right password', async () => {
    const attempt = (password: string) => h.call('POST', '/v1/auth/sign-in', { body: { email: DEMO_EMAIL.toUpperCase(), password } });
    for (let i = 1; i <= 4; i++) expect((await attempt(`wrong-${i}-password`)).body.error.message).toBe('That email and password do not match.');
    const last = await attempt('wrong-5-password');
    expect(last.status).toBe(400);
    expect(last.body.error).toEqual({ code: 'wrong_password', message: 'That email and password do not match, and it was the last try. Wait 15 minutes, then try again.' });
    for (const password of ['wrong-6-password', PASSWORD]) {
      const refused = await attempt(password);
      expect(refused.status).toBe(429);
      expect(refused.body.error).toEqual({ code: 'too_many', message: 'That was the last try for this email. Wait 15 minutes, then sign in again.' });
    }
    h.clock.now += 15 * 60 * 1000;
    expect((await attempt(PASSWORD)).status).toBe(200);
    // A right password starts the count again.
    for (let i = 1; i <= 4; i++) await attempt(`wrong-${i}-password`);
    expect((await attempt(PASSWORD)).status).toBe(200);
  });

  it('counts tries sent all at once', async () => {
    const email = 'maya@dovrel.test';
    const answers = await Promise.all(Array.from({ length: 12 }, () => h.call('POST', '/v1/auth/sign-in', { body: { email, password: 'not-it-at-all' } })));
    expect(answers.filter((a) => a.status === 400)).toHaveLength(5);
    expect(answers.filter((a) => a.status === 429)).toHaveLength(7);
    h.clock.now += 15 * 60 * 1000;
  });

  it('lets many right sign-ins of one address in at once', async () => {
    const answers = await Promise.all(Array.from({ length: 8 }, () => h.call('POST', '/v1/auth/sign-in', { body: { email: 'tomas@dovrel.test', password: PASSWORD } })));
    expect(answers.map((a) => a.status)).toEqual(Array(8).fill(200));
  });
});

describe('refusals before a route runs', () => {
  it.each([
    ['an address over 16 KB', `GET /v1/info?q=${'a'.repeat(17 * 1024)} HTTP/1.1\r\nHost: x\r\n\r\n`, 431, 'too_large'],
    ['an encoded dot segment', 'GET /v1/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 400, 'bad_request'],
    ['an encoded dot segment at the root', 'GET /%2e%2e/package.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 400, 'bad_request'],
    ['a request that is not HTTP', 'HELLO THERE\r\n\r\n', 400, 'bad_request'],
  ])('%s is answered in the error shape', async (_name, text, status, code) => {
    const answer = await raw(text);
    expect(answer.split('\r\n')[0]).toMatch(new RegExp(`^HTTP/1\\.1 ${status} `));
    expect(answer.toLowerCase()).toContain('content-type: application/json');
    const body = bodyOf(answer);
    expect(body.error.code).toBe(code);
    expect(body.error.message).toMatch(/^[A-Z].*\.$/);
  });
});

describe('signing out', () => {
  it('with an API token removes the token', async () => {
    const token = await h.signIn(DEMO_EMAIL);
    for (const readOnly of [false, true]) {
      const made = await h.call('POST', '/v1/me/api-tokens', { token, body: { name: `script ${readOnly}`, read_only: readOnly } });
      const secret = made.body.secret as string;
      expect((await h.call('GET', '/v1/me', { token: secret })).status).toBe(200);
      expect((await h.call('POST', '/v1/auth/sign-out', { token: secret })).status).toBe(204);
      expect((await h.call('GET', '/v1/me', { token: secret })).status).toBe(401);
      expect((await h.call('POST', '/v1/auth/sign-out', { token: secret })).status).toBe(401);
      const left = (await h.call('GET', '/v1/me/api-tokens', { token })).body.tokens as { id: string }[];
      expect(left.map((t) => t.id)).not.toContain(made.body.token.id);
    }
    // The sign-in that made them is untouched.
    expect((await h.call('GET', '/v1/me', { token })).status).toBe(200);
  });
});
