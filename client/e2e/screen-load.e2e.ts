// A screen whose code does not arrive (the server went away, or a newer build renamed its files)
// says so with a way to try again, and the frame around it stays alive.
import { expect, test } from '@playwright/test';
import { makeAccount, makeProject } from './support/account.ts';

test('a screen whose code fails to load shows the failure with "Try again", and loads on the retry', async ({ page }) => {
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!);
  const project = await makeProject(account);

  const chunk = /\/assets\/SessionsTab-[^/]*\.js$/;
  let refused = 0;
  await page.route(chunk, (route) => {
    refused++;
    return route.abort('connectionrefused');
  });
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions`);

  const failure = page.getByRole('alert').filter({ hasText: 'Could not load this.' });
  await expect(failure).toBeVisible();
  expect(refused).toBeGreaterThan(0);
  // The frame lives: the rail works and leads elsewhere.
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await expect(page.getByRole('link', { name: 'Home' })).toBeVisible();

  await page.unroute(chunk);
  await failure.getByRole('button', { name: 'Try again' }).click();
  await expect(page.getByText('No sessions in this project yet')).toBeVisible();
  await expect(failure).toHaveCount(0);
});
