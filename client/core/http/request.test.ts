// The request functions against a real HTTP server on this machine.
import { Blob as NodeBlob } from 'node:buffer';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { prefs } from '../prefs/preferences.ts';
import {
  downloadExport,
  fetchFile,
  hostedAddressFrom,
  hostedDefaultAddress,
  initialServerAddress,
  request,
  saveToDisk,
  serverAddress,
  setServerAddress,
  setSignOutHook,
  setTokenOverride,
  uploadWithProgress,
  webSocketAddress,
  type Verb,
} from './request.ts';
import { ServerError } from './server-error.ts';
import { startRecordingServer, type CannedAnswer as Answer, type RecordingServer, type SeenRequest } from './recording-server.ts';

let server: RecordingServer;
let base: string;
let seen: SeenRequest[];

beforeAll(async () => {
  server = await startRecordingServer();
  base = server.base;
  seen = server.seen;
});

afterAll(() => server.close());

const hook = vi.fn();

beforeEach(() => {
  localStorage.clear();
  seen.length = 0;
  server.answer = { status: 200 };
  hook.mockReset();
  setSignOutHook(hook);
  setTokenOverride(null);
  setServerAddress(base);
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const json = (value: unknown): string => JSON.stringify(value);

async function failure(promise: Promise<unknown>): Promise<ServerError> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(ServerError);
    return error as ServerError;
  }
  throw new Error('the call did not fail');
}

const NOT_UNDERSTOOD = 'The server gave an answer this app did not understand.';

describe('request: answers', () => {
  it.each<[string, Verb, Answer, unknown]>([
    ['204 to a DELETE', 'DELETE', { status: 204 }, undefined],
    ['an empty 200', 'GET', { status: 200, body: '' }, undefined],
    ['a JSON 200', 'GET', { status: 200, body: json({ a: [1] }) }, { a: [1] }],
    ['a 201 with a body', 'POST', { status: 201, body: json({ id: 'x' }) }, { id: 'x' }],
    ['a 200 that is not JSON', 'GET', { status: 200, body: '<html>' }, undefined],
  ])('%s yields its value', async (_what, verb, answer, expected) => {
    server.answer = answer;
    await expect(request(verb, '/things')).resolves.toEqual(expected);
  });

  it.each<[string, Answer, string, string]>([
    ['a 500 with an HTML body', { status: 500, body: '<html><b>oops</b></html>' }, NOT_UNDERSTOOD, 'unexpected'],
    ['a 403 without a message', { status: 403, body: json({ error: { code: 'forbidden' } }) }, NOT_UNDERSTOOD, 'forbidden'],
    ['a 400 with code and message', { status: 400, body: json({ error: { code: 'spent', message: 'That link was used.' } }) }, 'That link was used.', 'spent'],
    ['a 404 with a message only', { status: 404, body: json({ error: { message: 'Not here.' } }) }, 'Not here.', 'unexpected'],
    ['a 409 whose error is not an object', { status: 409, body: json({ error: 'conflict' }) }, NOT_UNDERSTOOD, 'unexpected'],
    ['an empty 502', { status: 502 }, NOT_UNDERSTOOD, 'unexpected'],
  ])('%s becomes a server error', async (_what, answer, message, code) => {
    server.answer = answer;
    const error = await failure(request('GET', '/things'));
    expect([error.message, error.code, error.status]).toEqual([message, code, answer.status]);
    expect(hook).not.toHaveBeenCalled();
  });

  it('gives "unreachable" with status 0 when nothing answers', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    prefs.setToken('tok');
    const error = await failure(request('GET', '/me', undefined, `http://127.0.0.1:${port}`));
    expect([error.message, error.code, error.status]).toEqual([
      'Could not reach the server. Check that it is running and try again.',
      'unreachable',
      0,
    ]);
    expect(hook).not.toHaveBeenCalled();
  });
});

describe('request: refused token', () => {
  it('signs out once, before the caller sees the error, when a token was sent', async () => {
    prefs.setToken('tok');
    server.answer = { status: 401, body: json({ error: { code: 'signed_out', message: 'Sign in again.' } }) };
    const order: string[] = [];
    hook.mockImplementation(() => order.push('hook'));
    const error = await request('GET', '/me').then(
      () => null,
      (e: ServerError) => {
        order.push('error');
        return e;
      },
    );
    expect(order).toEqual(['hook', 'error']);
    expect(hook).toHaveBeenCalledTimes(1);
    expect([error?.message, error?.code, error?.status]).toEqual(['Sign in again.', 'signed_out', 401]);
  });

  it('signs nobody out when no token was sent', async () => {
    server.answer = { status: 401, body: json({ error: { code: 'bad_password', message: 'Wrong password.' } }) };
    const error = await failure(request('POST', '/auth/sign-in', { email: 'a@b.c', password: 'x' }));
    expect(error.message).toBe('Wrong password.');
    expect(hook).not.toHaveBeenCalled();
  });

  it('signs out on a 401 to a call carrying the token override', async () => {
    setTokenOverride('phone');
    server.answer = { status: 401 };
    await failure(request('POST', '/approve'));
    expect(hook).toHaveBeenCalledTimes(1);
  });
});

describe('request: what is sent', () => {
  it('sends no Authorization without a token and no Content-Type without a body', async () => {
    await request('GET', '/info?x=1');
    expect(seen[0].url).toBe('/v1/info?x=1');
    expect(seen[0].headers.authorization).toBeUndefined();
    expect(seen[0].headers['content-type']).toBeUndefined();
    expect(seen[0].body.length).toBe(0);
  });

  it('sends the stored token and a JSON body', async () => {
    prefs.setToken('tok-1');
    await request('PATCH', '/me', { display_name: 'Ann', none: null });
    expect(seen[0]).toMatchObject({ method: 'PATCH', url: '/v1/me' });
    expect(seen[0].headers.authorization).toBe('Bearer tok-1');
    expect(seen[0].headers['content-type']).toBe('application/json');
    expect(JSON.parse(seen[0].body.toString())).toEqual({ display_name: 'Ann', none: null });
  });

  it.each([
    ['image/png', 'image/png'],
    ['', 'application/octet-stream'],
  ])('sends a blob of type %j as it is, typed %j', async (type, expected) => {
    const bytes = new Uint8Array([0, 1, 2, 250]);
    // The runtime's own Blob: the page's fetch here is the runtime's, not the test document's.
    await request('POST', '/upload', new NodeBlob([bytes], { type }) as unknown as Blob);
    expect(seen[0].headers['content-type']).toBe(expected);
    expect([...seen[0].body]).toEqual([...bytes]);
  });

  it('sends the override token instead of the stored one and never stores it', async () => {
    prefs.setToken('stored');
    setTokenOverride('override');
    await request('GET', '/me');
    expect(seen[0].headers.authorization).toBe('Bearer override');
    expect(prefs.token()).toBe('stored');
    setTokenOverride(null);
    await request('GET', '/me');
    expect(seen[1].headers.authorization).toBe('Bearer stored');
  });

  it('aims the server information call at another address', async () => {
    setServerAddress('http://127.0.0.1:1');
    server.answer = { status: 200, body: json({ version: '1' }) };
    await expect(request('GET', '/info', undefined, base)).resolves.toEqual({ version: '1' });
    expect(seen).toHaveLength(1);
  });

  it('goes to the relative path on the page origin when the address is empty', async () => {
    const fetchStub = vi.fn(async () => new Response(null, { status: 204 }));
    vi.stubGlobal('fetch', fetchStub);
    setServerAddress('');
    await request('GET', '/me');
    expect(fetchStub).toHaveBeenCalledWith('/v1/me', expect.objectContaining({ method: 'GET' }));
  });
});

describe('file fetch and export download', () => {
  it('fetches file bytes with the stored token even while an override is set', async () => {
    prefs.setToken('stored');
    setTokenOverride('override');
    server.answer = { status: 200, body: 'file bytes', headers: { 'Content-Type': 'text/plain' } };
    const blob = await fetchFile('/projects/p/files/f');
    expect(await blob.text()).toBe('file bytes');
    expect(seen[0].headers.authorization).toBe('Bearer stored');
  });

  it('turns a refused file into its own message and signs nobody out', async () => {
    prefs.setToken('tok');
    server.answer = { status: 401, body: json({ error: { code: 'signed_out', message: 'Sign in again.' } }) };
    const error = await failure(fetchFile('/projects/p/files/f'));
    expect([error.message, error.code, error.status]).toEqual(['That file could not be fetched.', 'unexpected', 401]);
    expect(hook).not.toHaveBeenCalled();
  });

  it.each([
    ['attachment; filename="record-2026.zip"', 'record-2026.zip'],
    ['attachment; filename="notes.md"; filename="second.md"', 'notes.md'],
    ['attachment; filename=plain.zip', 'export.zip'],
    [undefined, 'export.zip'],
  ])('saves an export answered with %j as %j', async (disposition, name) => {
    server.answer = { status: 200, body: 'zip', headers: disposition ? { 'Content-Disposition': disposition } : {} };
    const result = await downloadExport('/projects/p/record/export?parts=memory&format=zip');
    expect(result.name).toBe(name);
    expect(await result.blob.text()).toBe('zip');
  });

  it.each<[Answer, string, string]>([
    [{ status: 422, body: json({ error: { code: 'empty', message: 'Nothing to export.' } }) }, 'Nothing to export.', 'empty'],
    [{ status: 500, body: 'crash' }, 'That file could not be made.', 'unexpected'],
    [{ status: 401 }, 'That file could not be made.', 'unexpected'],
  ])('turns a refused export %j into a server error', async (answer, message, code) => {
    prefs.setToken('tok');
    server.answer = answer;
    const error = await failure(downloadExport('/x'));
    expect([error.message, error.code, error.status]).toEqual([message, code, answer.status]);
    expect(hook).not.toHaveBeenCalled();
  });
});

describe('upload with progress', () => {
  it('posts the raw file with its type and reports progress up to the whole', async () => {
    prefs.setToken('tok');
    server.answer = { status: 201, body: json({ id: 'f1' }), headers: { 'Content-Type': 'application/json' } };
    const fractions: number[] = [];
    const bytes = new Uint8Array(64 * 1024).fill(7);
    const answer = await uploadWithProgress('/projects/p/files?name=a.bin', new Blob([bytes], { type: 'application/x-test' }), (f) =>
      fractions.push(f),
    );
    expect(answer).toEqual({ id: 'f1' });
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/v1/projects/p/files?name=a.bin' });
    expect(seen[0].headers.authorization).toBe('Bearer tok');
    expect(seen[0].headers['content-type']).toBe('application/x-test');
    expect(seen[0].body.length).toBe(bytes.length);
    expect(fractions.length).toBeGreaterThan(0);
    expect(fractions.every((f) => f >= 0 && f <= 1)).toBe(true);
    expect(fractions[fractions.length - 1]).toBe(1);
  });

  it('resolves with nothing for an empty answer and sends an untyped file as octet-stream', async () => {
    server.answer = { status: 200 };
    await expect(uploadWithProgress('/up', new Blob(['x']))).resolves.toBeUndefined();
    expect(seen[0].headers['content-type']).toBe('application/octet-stream');
    expect(seen[0].headers.authorization).toBeUndefined();
  });

  it.each<[string, string | null, Answer, string, string, number]>([
    ['401 with a token', 'tok', { status: 401 }, 'The file could not be added.', 'unexpected', 1],
    ['401 without a token', null, { status: 401 }, 'The file could not be added.', 'unexpected', 0],
    ['413 with a message', 'tok', { status: 413, body: json({ error: { code: 'too_big', message: 'Too big.' } }) }, 'Too big.', 'too_big', 0],
  ])('turns %s into a server error', async (_what, token, answer, message, code, hookCalls) => {
    prefs.setToken(token);
    server.answer = answer;
    const error = await failure(uploadWithProgress('/up', new Blob(['x'])));
    expect([error.message, error.code, error.status]).toEqual([message, code, answer.status]);
    expect(hook).toHaveBeenCalledTimes(hookCalls);
  });

  it('reports no progress when the total is not known, and still resolves', async () => {
    // A stand-in request object, since a real one always knows a blob's size.
    const listeners: { upload: { onprogress: ((e: Partial<ProgressEvent>) => void) | null } } = { upload: { onprogress: null } };
    class FakeRequest {
      upload = listeners.upload;
      status = 200;
      responseText = '{"ok":true}';
      onload: (() => void) | null = null;
      onerror = null;
      onabort = null;
      ontimeout = null;
      open(): void {}
      setRequestHeader(): void {}
      send(): void {
        this.upload.onprogress?.({ lengthComputable: false, loaded: 10, total: 0 });
        this.onload?.();
      }
    }
    vi.stubGlobal('XMLHttpRequest', FakeRequest);
    const progress = vi.fn();
    await expect(uploadWithProgress('/up', new Blob(['x']), progress)).resolves.toEqual({ ok: true });
    expect(progress).not.toHaveBeenCalled();
  });

  it('gives "unreachable" when the upload cannot be sent', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    setServerAddress(`http://127.0.0.1:${port}`);
    const error = await failure(uploadWithProgress('/up', new Blob(['x'])));
    expect([error.code, error.status]).toEqual(['unreachable', 0]);
  });
});

describe('saving to disk', () => {
  it('clicks a temporary download link and revokes its address 10 seconds later', () => {
    vi.useFakeTimers();
    const create = vi.fn(() => 'blob:test/1');
    const revoke = vi.fn();
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke });
    const clicked: { download: string; href: string; inDocument: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ download: this.download, href: this.href, inDocument: document.body.contains(this) });
    });
    const blob = new Blob(['data']);
    saveToDisk(blob, 'record.zip');
    expect(create).toHaveBeenCalledWith(blob);
    expect(clicked).toEqual([{ download: 'record.zip', href: 'blob:test/1', inDocument: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    vi.advanceTimersByTime(9999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:test/1');
  });
});

describe('addresses', () => {
  it.each([
    ['https://team.example', 'wss://team.example/v1/projects/p1/stream'],
    ['http://127.0.0.1:8787', 'ws://127.0.0.1:8787/v1/projects/p1/stream'],
    ['', `ws://${location.host}/v1/projects/p1/stream`],
  ])('streams of server %j open at %j', (address, expected) => {
    setServerAddress(address);
    expect(webSocketAddress('/projects/p1/stream')).toBe(expected);
  });

  it.each([
    ['', 'http://127.0.0.1:8787'],
    ['  ', 'http://127.0.0.1:8787'],
    ['https://dore.example.org//', 'https://dore.example.org'],
  ])('a build address %j gives the hosted default %j', (built, expected) => {
    expect(hostedAddressFrom(built)).toBe(expected);
  });

  it('starts from the stored address, else the hosted default inside the shell, else the page origin', () => {
    expect(hostedDefaultAddress()).toBe('http://127.0.0.1:8787');
    expect(initialServerAddress(true)).toBe('http://127.0.0.1:8787');
    expect(initialServerAddress(false)).toBe('');
    prefs.setServer('https://mine.example/');
    expect(initialServerAddress(true)).toBe('https://mine.example');
    setServerAddress(' https://other.example/ ');
    expect(serverAddress()).toBe('https://other.example');
  });
});
