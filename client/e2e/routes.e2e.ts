import { expect, test, type Page } from '@playwright/test';
import { freshAccount, makeProject, makeWorkspace, signedIn } from './support/frame';

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
const places = (page: Page) => page.getByRole('navigation', { name: 'Places' });

test('switching workspace opens that workspace’s first project and remembers its key', async ({ page }) => {
  const account = await freshAccount();
  await makeProject(account.token, account.workspaceId, 'Alder', 'ALD');
  const second = await makeWorkspace(account.token, 'Second Team');
  await makeProject(account.token, second.id, 'Birch', 'BIR');
  await signedIn(page, account.token);

  await page.goto(`/w/${account.slug}/p/ALD/home`);
  await expect(places(page)).toBeVisible();
  await expect.poll(() => stored(page, 'dovrel.project')).toBe('ALD');

  await page.keyboard.press('Control+2');
  await expect(page).toHaveURL(new RegExp(`/w/${second.slug}/p/BIR/home$`));
  await expect(page.getByRole('region', { name: 'Home' })).toBeVisible();
  await expect(page.getByText('That project does not exist, or you cannot open it')).toHaveCount(0);
  await expect.poll(() => stored(page, 'dovrel.project')).toBe('BIR');
  expect(await stored(page, 'dovrel.workspace')).toBe(second.slug);

  // Back through the project switcher.
  await page.keyboard.press('Control+p');
  await page.getByRole('dialog', { name: 'Switch project' }).getByRole('button', { name: /^Frame Test Team/ }).click();
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/p/ALD/home$`));
  await expect(page.getByText('That project does not exist, or you cannot open it')).toHaveCount(0);
  await expect.poll(() => stored(page, 'dovrel.project')).toBe('ALD');
});

test('a project address that names no project of the workspace leaves the remembered project alone', async ({ page }) => {
  const account = await freshAccount();
  await makeProject(account.token, account.workspaceId, 'Alder', 'ALD');
  await signedIn(page, account.token);
  await page.goto(`/w/${account.slug}/p/ALD/home`);
  await expect.poll(() => stored(page, 'dovrel.project')).toBe('ALD');
  await page.goto(`/w/${account.slug}/p/NOPE/home`);
  await expect(page.getByText('That project does not exist, or you cannot open it')).toBeVisible();
  expect(await stored(page, 'dovrel.project')).toBe('ALD');
});

test('the account settings pages offer "Permissions" once a project is known', async ({ page }) => {
  const account = await freshAccount();
  await makeProject(account.token, account.workspaceId, 'Alder', 'ALD');
  await signedIn(page, account.token);
  for (const settingsPage of ['profile', 'appearance', 'members']) {
    await page.goto(`/w/${account.slug}/settings/${settingsPage}`);
    const nav = page.getByRole('navigation', { name: 'Settings' });
    await expect(nav.getByRole('link', { name: 'People' })).toBeVisible();
    await expect(nav.getByRole('link', { name: 'Permissions' })).toBeVisible();
    await expect(nav.getByRole('link', { name: 'Permissions' })).toHaveAttribute('href', `/w/${account.slug}/settings/permissions/ALD`);
  }
});

test('a workspace that fails to load says so on every settings page, not "Loading" for ever', async ({ page }) => {
  const account = await freshAccount();
  await signedIn(page, account.token);
  await page.route(/\/v1\/workspaces\/[^/]+\/projects$/, (route) =>
    route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify({ error: { code: 'broken', message: 'The store is down.' } }) }),
  );
  for (const settingsPage of ['profile', 'secrets', 'members']) {
    await page.goto(`/w/${account.slug}/settings/${settingsPage}`);
    await expect(page.getByText('Could not load this workspace')).toBeVisible();
    await expect(page.getByText('The store is down.')).toBeVisible();
    await expect(page.getByText('Loading', { exact: true })).toHaveCount(0);
  }
});
