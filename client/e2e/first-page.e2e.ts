import { expect, test } from '@playwright/test';
import { devRequests } from './support/server';

test('the page loads from the development server and asks it for its information', async ({ page }) => {
  await page.goto('/');
  await expect(page).toHaveURL(/\/sign-in$/);
  await expect(page).toHaveTitle('Sign in · Dovrel Dore');
  await expect.poll(async () => (await devRequests()).some((r) => r.method === 'GET' && r.path === '/v1/info')).toBe(true);
});

test('a client route deep in the app is answered with the page', async ({ page }) => {
  const answer = await page.goto('/w/northwind/p/unknown/tasks');
  expect(answer?.status()).toBe(200);
  expect(answer?.headers()['content-type']).toContain('text/html');
  await expect(page).toHaveURL(/\/sign-in$/);
});
