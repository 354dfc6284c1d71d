// The Tasks page in Chromium against a real development server: cards dragged across the board ask
// the server for the move (by pointer and by keyboard) and refused moves say why; a view saved on the
// server shows as a tab that applies its layout and filters, opens from its address and is renamed.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject, type Account } from './support/account.ts';

async function open(page: Page, account: Account, address: string): Promise<void> {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(account.base + address);
}

async function look(page: Page, name: string): Promise<void> {
  for (const theme of ['dusk', 'frost']) {
    await page.evaluate((t) => document.documentElement.setAttribute('data-look', t), theme);
    await page.screenshot({ path: test.info().outputPath(`${name}-${theme}.png`) });
  }
}

const newTask = (title: string) => ({ title, description: null, assignee_id: null, needs: [], labels: [], due_on: null, kind: 'task', files: [] });

async function drag(page: Page, card: Locator, column: Locator): Promise<void> {
  const from = (await card.boundingBox())!;
  const to = (await column.boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  // Past the 5-pixel threshold, then across in steps so the board sees the pointer move.
  await page.mouse.move(from.x + from.width / 2 + 12, from.y + from.height / 2, { steps: 3 });
  await page.mouse.move(to.x + to.width / 2, to.y + 200, { steps: 12 });
  await expect(column).toHaveClass(/\blit\b/);
  await page.mouse.up();
}

test('cards dragged across the board claim and let go through the server; refused drops say why', async ({ page }) => {
  test.setTimeout(90_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const tess = await makeAccount(base, 'Tess Marlow');
  const project = await makeProject(tess, 'BRD', 'Boardwalk');
  await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks`, newTask('Write the release notes'));
  await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks`, newTask('Tidy the footer links'));
  const state = async (n: number) => (await callAs<{ task: { state: string } }>(tess, 'GET', `/v1/projects/${project.id}/tasks/${n}`)).task.state;

  await open(page, tess, `/w/${tess.slug}/p/BRD/tasks`);
  const column = (name: string) => page.getByRole('listitem', { name });
  const card = (n: number) => page.locator(`[data-task="${n}"]`);
  await expect(column('Ready').getByRole('button', { name: 'BRD-1 Write the release notes' })).toBeVisible();
  await expect(column('Claimed').getByText('Nothing here')).toBeVisible();

  // Pointer: Ready to Claimed claims it; the card moves when the server's event arrives.
  await drag(page, card(1), column('Claimed'));
  await expect(column('Claimed').getByRole('button', { name: 'BRD-1 Write the release notes' })).toBeVisible();
  expect(await state(1)).toBe('claimed');
  await look(page, 'board-claimed');

  // A ready card dropped on Finished is refused with the claim-first note, and nothing is sent.
  await drag(page, card(2), column('Finished'));
  await expect(page.getByRole('status').filter({ hasText: 'Claim BRD-2 first. Only a claimed task can be finished.' })).toBeVisible();
  expect(await state(2)).toBe('ready');
  await expect(column('Ready').getByRole('button', { name: 'BRD-2 Tidy the footer links' })).toBeVisible();

  // Keyboard: lift the claimed card with Space, carry it left to Ready, drop it: the server releases it.
  await card(1).focus();
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowLeft');
  await expect(column('Ready')).toHaveClass(/\blit\b/);
  await page.keyboard.press('Space');
  await expect(column('Ready').getByRole('button', { name: 'BRD-1 Write the release notes' })).toBeVisible();
  expect(await state(1)).toBe('ready');

  // A press without a drag opens the task.
  await card(2).click();
  await expect(page).toHaveURL(/\/p\/BRD\/tasks\/2$/);
});

test('a view saved on the server is a tab that applies its layout and filters, opens from its address, and is renamed with F2', async ({ page }) => {
  test.setTimeout(90_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const tess = await makeAccount(base, 'Tess Marlow');
  const project = await makeProject(tess, 'VEW', 'Viewpoint');
  for (const title of ['Plan the launch', 'Book the venue', 'Print the posters']) await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks`, newTask(title));
  await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks/3/claim`, {});
  const saved = await callAs<{ id: string }>(tess, 'POST', `/v1/projects/${project.id}/views`, {
    name: 'Claimed work',
    shared: false,
    layout: 'list',
    filters: [{ key: 'state', op: 'any', values: ['claimed'] }],
    display: { group: 'none' },
  });

  await open(page, tess, `/w/${tess.slug}/p/VEW/tasks`);
  const tabs = page.getByRole('tablist', { name: 'Task views' });
  await expect(tabs.getByRole('tab', { name: 'All tasks 3' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByRole('listitem', { name: 'Ready' })).toBeVisible();

  await tabs.getByRole('tab', { name: 'Claimed work 1' }).click();
  await expect(tabs.getByRole('tab', { name: 'Claimed work 1' })).toHaveAttribute('aria-selected', 'true');
  const rows = page.getByRole('table', { name: 'Tasks' }).getByRole('row');
  await expect(rows.filter({ hasText: 'Print the posters' })).toBeVisible();
  await expect(rows.filter({ hasText: 'Plan the launch' })).toHaveCount(0);
  await expect(page.getByText('Only you')).toBeVisible();
  await expect(page.getByRole('toolbar', { name: 'Filters' })).toContainText('1 of 3 tasks');
  await look(page, 'saved-view');

  // A built-in tab clears the view and sets its one filter.
  await tabs.getByRole('tab', { name: 'Ready 2' }).click();
  await expect(page.getByText('Only you')).toHaveCount(0);
  await expect(rows.filter({ hasText: 'Plan the launch' })).toBeVisible();

  // The view's address applies it and goes back to the plain address; an unknown one says so.
  await page.goto(`${tess.base}/w/${tess.slug}/p/VEW/tasks?view=${saved.id}`);
  await expect(tabs.getByRole('tab', { name: 'Claimed work 1' })).toHaveAttribute('aria-selected', 'true');
  await expect(page).toHaveURL(/\/p\/VEW\/tasks$/);
  await page.goto(`${tess.base}/w/${tess.slug}/p/VEW/tasks?view=gone`);
  await expect(page.getByText('That view is not here')).toBeVisible();
  await expect(page.getByText('It was deleted, or it is not shared with you.')).toBeVisible();
  await expect(page).toHaveURL(/\/p\/VEW\/tasks$/);

  // F2 renames the reader's own view on the server.
  await tabs.getByRole('tab', { name: 'Claimed work 1' }).click();
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('F2');
  const name = page.getByRole('textbox', { name: 'View name' });
  await name.fill('Held now');
  await name.press('Enter');
  await expect(tabs.getByRole('tab', { name: 'Held now 1' })).toBeVisible();
  const views = await callAs<{ views: { name: string }[] }>(tess, 'GET', `/v1/projects/${project.id}/views`);
  expect(views.views.map((v) => v.name)).toEqual(['Held now']);
});

test('keys, the filter menu and search narrow the list; J, K and Enter open a task', async ({ page }) => {
  test.setTimeout(90_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const tess = await makeAccount(base, 'Tess Marlow');
  const project = await makeProject(tess, 'KEY', 'Keystone');
  for (const title of ['Sort the inbox', 'Wire the alarms', 'Water the plants']) await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks`, newTask(title));
  await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks/2/claim`, {});

  await open(page, tess, `/w/${tess.slug}/p/KEY/tasks`);
  await expect(page.getByRole('listitem', { name: 'Ready' })).toBeVisible();
  // B switches to the list.
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('b');
  const table = page.getByRole('table', { name: 'Tasks' });
  await expect(table.getByRole('button', { name: /^Claimed 1/ })).toBeVisible();

  // F opens the filter menu; typing narrows the kinds and Enter opens the first; a value adds a filter.
  await page.keyboard.press('f');
  const menu = page.getByRole('dialog', { name: 'Filter' });
  await menu.getByRole('textbox', { name: 'Filter by' }).fill('sta');
  await menu.getByRole('textbox', { name: 'Filter by' }).press('Enter');
  await menu.getByRole('option', { name: /^Claimed\s*1$/ }).click();
  await page.keyboard.press('Escape');
  const bar = page.getByRole('toolbar', { name: 'Filters' });
  await expect(bar).toContainText('State');
  await expect(bar).toContainText('1 of 3 tasks');
  await expect(table.getByRole('row').filter({ hasText: 'Sort the inbox' })).toHaveCount(0);
  await bar.getByRole('button', { name: 'is', exact: true }).click();
  await expect(bar).toContainText('is not');
  await expect(bar).toContainText('2 of 3 tasks');
  await bar.getByRole('button', { name: 'Clear' }).click();

  // Search with no match offers to clear.
  await page.getByRole('searchbox', { name: 'Search tasks' }).fill('zebra');
  await expect(page.getByRole('heading', { name: 'No task matches' })).toBeVisible();
  await page.getByRole('button', { name: 'Clear filters' }).click();
  await expect(page.getByRole('searchbox', { name: 'Search tasks' })).toHaveValue('');

  // J and K move the selection down the rows; Enter opens the selected task.
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('j');
  await page.keyboard.press('j');
  await page.keyboard.press('k');
  const selected = table.locator('[aria-selected="true"]');
  await expect(selected).toHaveCount(1);
  const number = await selected.getAttribute('data-task');
  await page.keyboard.press('Enter');
  await expect(page).toHaveURL(new RegExp(`/p/KEY/tasks/${number}$`));
});
