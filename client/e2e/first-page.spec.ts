import { expect, test } from '@playwright/test';
import { devRequests } from './support/server';

test('the page loads from the development server and asks it for its information', async ({ page }) => {
  await page.goto('/');
  await expect(page).toHaveTitle('Dovrel Dore');
  await expect(page.getByRole('heading', { name: 'Dovrel Dore' })).toBeVisible();
  await expect.poll(async () => (await devRequests()).some((r) => r.method === 'GET' && r.path === '/v1/info')).toBe(true);
});

test('a client route deep in the app is answered with the page', async ({ page }) => {
  const answer = await page.goto('/w/northwind/p/unknown/tasks');
  expect(answer?.status()).toBe(200);
  await expect(page.getByRole('heading', { name: 'Dovrel Dore' })).toBeVisible();
});
