// A restart of the development server with a data folder: the open page says the server is gone,
// says when it is back, and the person is still signed in with everything where it was.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { expect, test } from '@playwright/test';
import { api, startServer, type ExtraServer } from './support/devserver.ts';
import { DEMO_EMAIL } from './support/signin.ts';

let server: ExtraServer | null = null;
let dir = '';
test.afterEach(async () => {
  await server?.stop();
  server = null;
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('a stopped server is named on the page, and a restarted one keeps the person signed in', async ({ page }) => {
  test.setTimeout(90_000);
  dir = mkdtempSync(path.join(tmpdir(), 'dovrel-e2e-data-'));
  server = await startServer(['--data-dir', dir]);
  const base = server.url;
  const port = new URL(base).port;
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-in', {
    base,
    body: { email: DEMO_EMAIL, password: process.env.DOVREL_DEMO_PASSWORD || 'dore-demo-2026' },
  });
  const me = await api<{ workspaces: { slug: string }[] }>('GET', '/v1/me', { base, token });

  await page.goto(`${base}/sign-in`);
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), token);
  await page.goto(`${base}/w/${me.workspaces[0].slug}/p/STO/sessions`);
  await expect(page.getByText('Rework the checkout page')).toBeVisible({ timeout: 15_000 });
  const banner = page.getByRole('alert').filter({ hasText: 'Could not reach the server' });
  await expect(banner).toHaveCount(0);

  // What the server had is on disk within a second.
  await page.waitForTimeout(1500);
  await server.stop();
  server = null;
  await expect(banner).toBeVisible({ timeout: 10_000 });
  await expect(banner).toContainText('Trying again. What you see may be out of date until it is back.');

  server = await startServer(['--data-dir', dir, '--port', port]);
  await expect(banner).toHaveCount(0, { timeout: 15_000 });
  await expect(page.getByText('Connected to the server again')).toBeVisible();
  await expect(page).toHaveURL(/\/p\/STO\/sessions$/);
  await expect(page.getByText('Rework the checkout page')).toBeVisible();
  expect((await api<{ user: { email: string } }>('GET', '/v1/me', { base, token })).user.email).toBe(DEMO_EMAIL);
});
