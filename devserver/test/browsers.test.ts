import { spawn } from 'node:child_process';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

vi.setConfig({ testTimeout: 30_000 });

let h: Harness;
beforeEach(async () => {
  h = await startHarness();
});
afterEach(() => h.close());

it('connects the stand-in browser once its request is approved with the code it shows', async () => {
  const standin = spawn('node_modules/.bin/tsx', ['devserver/src/dev/browser-standin.ts', '--server', h.base, '--name', 'Test Chromium'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  standin.stdout.on('data', (d) => (out += String(d)));
  const exited = new Promise<number | null>((resolve) => standin.on('close', resolve));
  const deadline = Date.now() + 20_000;
  while (!/Code in the panel: \d{4}/.test(out) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  const key = decodeURIComponent(/connect\?code=(\S+)/.exec(out)![1]);
  const code = /Code in the panel: (\d{4})/.exec(out)![1];

  expect((await h.call('GET', `/v1/browsers/requests/${encodeURIComponent(key)}`)).status).toBe(401);
  const token = await h.signIn(DEMO_EMAIL);
  const read = await h.call('GET', `/v1/browsers/requests/${encodeURIComponent(key)}`, { token });
  expect(read.body).toEqual({ id: expect.any(String), code, name: 'Test Chromium' });
  // Nothing but the long key finds the request: its id or its short code do not.
  for (const other of [read.body.id, code]) expect((await h.call('GET', `/v1/browsers/requests/${other}`, { token })).status).toBe(404);

  const wrong = String((Number(code) + 1) % 10000).padStart(4, '0');
  expect((await h.call('POST', `/v1/browsers/requests/${read.body.id}/approve`, { token, body: { code: wrong } })).status).toBe(409);
  expect((await h.call('GET', '/v1/browsers/connected', { token })).body).toEqual({ names: [] });
  const ok = await h.call('POST', `/v1/browsers/requests/${read.body.id}/approve`, { token, body: { code } });
  expect(ok.body).toEqual({ name: 'Test Chromium' });
  expect(await exited).toBe(0);
  expect(out).toContain('Connected.');
  expect((await h.call('GET', '/v1/browsers/connected', { token })).body).toEqual({ names: ['Test Chromium'] });
  // A used request is gone.
  const again = await h.call('GET', `/v1/browsers/requests/${encodeURIComponent(key)}`, { token });
  expect(again.status).toBe(404);
  expect(again.body.error.message).toBe('This request ran out or was already used.');
});

it('lets a request run out after ten minutes', async () => {
  const made = await h.call('POST', '/v1/browsers/requests', { body: { name: 'Old' } });
  const token = await h.signIn(DEMO_EMAIL);
  h.clock.now += 10 * 60 * 1000;
  expect((await h.call('GET', `/v1/browsers/requests/${made.body.key}`, { token })).status).toBe(404);
  expect((await h.call('GET', `/v1/browsers/requests/${made.body.key}/state`)).body).toEqual({ state: 'expired' });
  expect((await h.call('POST', `/v1/browsers/requests/${made.body.id}/approve`, { token, body: { code: made.body.code } })).status).toBe(404);
});
