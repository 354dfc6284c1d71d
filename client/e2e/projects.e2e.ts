// The project list in Chromium: an admin makes a project on a folder a real runner shares, its card
// follows status changes made elsewhere, and an address under its old key still opens it.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, type Account } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function open(page: Page, account: Account, address: string): Promise<void> {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(account.base + address);
}

test('an admin makes a project on a shared folder; status and key changes show, and the old address still opens it', async ({ page }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Ines Varga');
  runner = await startRunner({ email: account.email, name: 'Ines laptop' });
  const slug = encodeURIComponent(account.slug);
  await open(page, account, `/w/${slug}/projects`);
  await expect(page.getByRole('heading', { name: 'No projects yet' })).toBeVisible();

  await page.getByRole('button', { name: 'New project', exact: true }).first().click();
  const dialog = page.getByRole('dialog', { name: 'New project' });
  await expect(dialog.getByRole('radio', { name: /From a folder/ })).toHaveAttribute('aria-checked', 'true');
  // The runner's folder, on its machine; the name follows the folder until typed.
  const folder = dialog.getByRole('radio', { name: /Ines laptop/ });
  await expect(folder).toHaveAttribute('aria-checked', 'true');
  await expect(folder).toContainText(runner.repo.replace(/^\/(home|Users)\/[^/]+/, '~'));
  await expect(dialog.getByRole('textbox', { name: 'Name' })).toHaveValue('Storefront');
  await expect(dialog.getByText('Its instructions and recent history are read first.')).toBeVisible();
  await expect(dialog.getByText('Tasks will be STO-1, STO-2')).toBeVisible();
  await dialog.getByRole('textbox', { name: 'Key' }).fill('sh-op!');
  await expect(dialog.getByRole('textbox', { name: 'Key' })).toHaveValue('SHOP');
  await expect(dialog.getByText('Tasks will be SHOP-1, SHOP-2')).toBeVisible();
  await dialog.getByRole('button', { name: 'Create project' }).click();

  await expect(page).toHaveURL(new RegExp(`/w/${slug}/p/SHOP/home$`));
  const me = await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me');
  const projects = await callAs<{ id: string; key: string; repository: { folder: string } | null }[]>(account, 'GET', `/v1/workspaces/${me.workspaces[0].id}/projects`);
  const made = projects.find((p) => p.key === 'SHOP')!;
  expect(made.repository?.folder).toBe(runner.repo);

  // The list shows the card; a status changed elsewhere reaches it through the workspace stream.
  await page.goto(`${account.base}/w/${slug}/projects`);
  const card = page.getByRole('article', { name: 'Storefront' });
  await expect(card.getByText('In progress')).toBeVisible();
  await expect(card.getByText('Nothing waits on you')).toBeVisible();
  await expect(card.getByText('You created Storefront')).toBeVisible();
  await callAs(account, 'POST', `/v1/projects/${made.id}/status`, { status: 'paused' });
  await expect(card.getByText(/^Paused since [A-Z][a-z]{2} \d{1,2}, bots stopped$/)).toBeVisible();
  await expect(card.getByText('You paused it')).toBeVisible();
  await expect(page.getByRole('link', { name: 'Paused 1' })).toBeVisible();

  // A new key: the card opens the project under it, and the old address still leads there.
  await callAs(account, 'PATCH', `/v1/projects/${made.id}`, { key: 'SHP' });
  await expect(card.getByText('You set its key to SHP')).toBeVisible();
  await card.click();
  await expect(page).toHaveURL(new RegExp(`/w/${slug}/p/SHP/home$`));
  await page.goto(`${account.base}/w/${slug}/p/SHOP/tasks`);
  await expect(page).toHaveURL(new RegExp(`/w/${slug}/p/SHP/tasks$`));
  await expect(page.getByText('That project does not exist, or you cannot open it')).toHaveCount(0);

  // The switcher finds it by its key, with a way to all projects.
  await page.keyboard.press('Control+p');
  const switcher = page.getByRole('dialog', { name: 'Switch project' });
  await switcher.getByRole('textbox', { name: 'Find a project' }).fill('shp');
  await expect(switcher.getByRole('button', { name: /Storefront/ })).toBeVisible();
  await expect(switcher.getByRole('button', { name: /All projects/ })).toContainText('1');
  await switcher.getByRole('textbox', { name: 'Find a project' }).fill('nothing here');
  await expect(switcher.getByText('No project matches “nothing here”')).toBeVisible();
});

test('a new workspace is made from the switcher, and the person lands in it as its admin', async ({ page }) => {
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Odo Brant');
  await open(page, account, `/w/${encodeURIComponent(account.slug)}/projects`);
  await expect(page.getByRole('heading', { name: 'No projects yet' })).toBeVisible();
  await page.keyboard.press('Control+p');
  const switcher = page.getByRole('dialog', { name: 'Switch project' });
  await expect(switcher.getByRole('button', { name: /Invite people/ })).toBeVisible();
  await switcher.getByRole('button', { name: 'New workspace' }).click();
  const dialog = page.getByRole('dialog', { name: 'New workspace' });
  const create = dialog.getByRole('button', { name: 'Create workspace' });
  await expect(create).toBeDisabled();
  await dialog.getByRole('textbox', { name: 'Name' }).fill('   ');
  await expect(create).toBeDisabled();
  const name = `Northwind ${Date.now().toString(36)}`;
  await dialog.getByRole('textbox', { name: 'Name' }).fill(name);
  await create.click();
  await expect(dialog).toHaveCount(0);
  const me = await callAs<{ workspaces: { slug: string; name: string; role: string }[] }>(account, 'GET', '/v1/me');
  const made = me.workspaces.find((w) => w.name === name)!;
  expect(made.role).toBe('admin');
  await expect(page).toHaveURL(new RegExp(`/w/${made.slug}`));

  // Both workspaces are in the switcher; Ctrl+1 goes back to the first.
  await page.goto(`${account.base}/w/${made.slug}/projects`);
  await expect(page.getByRole('heading', { name: 'No projects yet' })).toBeVisible();
  await page.keyboard.press('Control+p');
  await expect(page.getByRole('dialog', { name: 'Switch project' }).getByRole('button', { name: new RegExp(name) })).toContainText('admin · 1 person');
  await page.keyboard.press('Control+1');
  await expect(page).toHaveURL(new RegExp(`/w/${encodeURIComponent(account.slug)}`));
});

test('"Talk it through" starts a draft from the idea, and the list offers to carry on with it', async ({ page }) => {
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Pia Holm');
  const slug = encodeURIComponent(account.slug);
  await open(page, account, `/w/${slug}/projects`);
  await page.getByRole('button', { name: 'Talk it through' }).click();
  const dialog = page.getByRole('dialog', { name: 'New project' });
  await expect(dialog.getByRole('radio', { name: /Talk it through/ })).toHaveAttribute('aria-checked', 'true');
  await expect(dialog.getByText('It stays a draft only you see.')).toBeVisible();
  const start = dialog.getByRole('button', { name: 'Start the talk' });
  await expect(start).toBeDisabled();
  const idea = dialog.getByRole('textbox', { name: 'What do you want to build?' });
  await idea.fill('A booking page for the tasting room, for walk-in guests.');
  await idea.press('Control+Enter');
  await expect(page).toHaveURL(new RegExp(`/w/${slug}/p/[A-Z0-9]{1,6}/home$`));

  await page.goto(`${account.base}/w/${slug}/projects?status=draft`);
  const card = page.getByRole('article').first();
  await expect(card.getByText('Carry on')).toBeVisible();
  await expect(card.getByText('Only you')).toBeVisible();
  await expect(page.getByRole('link', { name: 'Drafts 1' })).toBeVisible();
  // The dialog's talk way now lists it to carry on with.
  await page.goto(`${account.base}/w/${slug}/projects?new=compose`);
  await expect(page.getByRole('dialog', { name: 'New project' }).getByText('Or carry on with a draft')).toBeVisible();
});
