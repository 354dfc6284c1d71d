// A project's Home and its General settings, in Chromium against the development server.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject, type Account } from './support/account.ts';
import { DEMO, demoToken, signedIn } from './support/frame.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

const SHOTS = process.env.DOVREL_SHOTS;

async function shoot(page: Page, name: string): Promise<void> {
  if (!SHOTS) return;
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => document.documentElement.setAttribute('data-look', l), look);
    await page.screenshot({ path: `${SHOTS}/${name}-${look}.png` });
  }
}

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function openAs(page: Page, account: Account, address: string): Promise<void> {
  await signedIn(page, account.token);
  await page.goto(account.base + address);
}

test('Home shows the figures, the finished chart and the Now rows of a demo project', async ({ page }) => {
  test.setTimeout(60_000);
  await signedIn(page, await demoToken());
  await page.goto(`/w/${DEMO.slug}/p/STO/home`);
  const figures = page.getByRole('list', { name: 'Figures' });
  await expect(figures.getByRole('listitem', { name: /^Sessions running: \d+ of \d+$/ })).toBeVisible();
  await expect(figures.getByRole('listitem', { name: /^Waiting on you: \d+ asks?$/ })).toBeVisible();
  await expect(figures.getByRole('listitem', { name: /^Tasks finished this week: \d+$/ })).toBeVisible();
  await expect(figures.getByRole('listitem', { name: /^Bot runs today: \d+$/ })).toBeVisible();

  // The seeded sessions: the active ones first, at most twelve.
  const rows = page.getByRole('list', { name: 'Sessions now' }).getByRole('listitem');
  await expect(rows.first()).toBeVisible();
  expect(await rows.count()).toBeLessThanOrEqual(12);
  const now = page.getByRole('region', { name: 'Now' });
  await expect(now.getByRole('radio', { name: /^All \d+$/ })).toBeChecked();
  await now.getByRole('radio', { name: /^Bots \d+$/ }).click();
  await expect(now.getByRole('radio', { name: /^Bots \d+$/ })).toBeChecked();
  await now.getByRole('radio', { name: /^All \d+$/ }).click();

  // The chart: seven days ending today, a month on asking, each day telling its counts on hover.
  const chart = page.getByRole('region', { name: 'What agents finished' });
  const days = chart.getByRole('list', { name: 'Days' }).getByRole('listitem');
  await expect(days).toHaveCount(7);
  await expect(days.last()).toHaveAttribute('aria-label', /^[A-Z][a-z]+day, [A-Z][a-z]+ \d+: \d+ reports?, \d+ failed$/);
  await expect(chart).toContainText(/\d+ reports? this week/);
  await shoot(page, 'home-demo');
  // A row unfolds its last steps.
  await rows.first().getByRole('button', { name: 'Show its last steps' }).click();
  await expect(rows.first().locator('.home-steps li').first().or(rows.first().getByText('No steps yet'))).toBeVisible();
  await chart.getByRole('radio', { name: 'Month' }).click();
  await expect(days).toHaveCount(30);
  await expect(chart).toContainText(/\d+ reports? in 30 days/);
  await shoot(page, 'home-month');

  // A project with tasks keeps its key.
  await page.goto(`/w/${DEMO.slug}/settings/general/STO`);
  await expect(page.getByText(/^STO has \d+ tasks?, so the key is fixed\.$/)).toBeVisible();
  await expect(page.getByLabel('Key', { exact: true })).toBeDisabled();
  await shoot(page, 'general-demo');
});

test('Home follows a new session live; General renames, sets the goal and colour; the Home menu changes the status', async ({ page }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Tess Marlow');
  const project = await makeProject(account, 'SHOP', 'Storefront');
  await openAs(page, account, `/w/${account.slug}/p/SHOP/home`);

  const now = page.getByRole('region', { name: 'Now' });
  await expect(now).toContainText('No sessions in Storefront yet. Ask your agent on the right, or start a new session.');
  await now.getByRole('radio', { name: 'Mine 0' }).click();
  await expect(now).toContainText('You have no sessions here yet.');
  await now.getByRole('radio', { name: 'Bots 0' }).click();
  await expect(now).toContainText('No bot has run here yet.');
  await now.getByRole('radio', { name: 'All 0' }).click();
  const figures = page.getByRole('list', { name: 'Figures' });
  await expect(figures.getByRole('listitem', { name: 'Sessions running: 0 of 0' })).toBeVisible();

  // A session the person starts shows up without a reload, in Now and in the figures.
  runner = await startRunner({ email: account.email, name: 'Tess laptop', paceMs: 40 });
  const machines = await callAs<{ id: string; agents: { id: string }[] }[]>(account, 'GET', '/v1/machines');
  await callAs(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: 'Make the checkout faster on phones',
    title: 'Faster checkout',
    machine_id: machines[0].id,
    agent: machines[0].agents[0].id,
    folder: '',
    task_number: null,
    audience: null,
    attachments: [],
  });
  const rows = page.getByRole('list', { name: 'Sessions now' }).getByRole('listitem');
  await expect(rows).toHaveCount(1);
  await expect(rows.first()).toContainText('Make the checkout faster on phones');
  await expect(now.getByRole('radio', { name: 'Mine 1' })).toBeVisible();
  await expect(figures.getByRole('listitem', { name: /^Sessions running: [01] of 1$/ })).toBeVisible();

  // General: the name, the goal and the colour, each saved with its toast.
  await page.goto(`${account.base}/w/${account.slug}/settings/general/SHOP`);
  const name = page.getByLabel('Name', { exact: true });
  await expect(name).toHaveValue('Storefront');
  await name.fill('Shopfront');
  await name.press('Enter');
  await expect(page.getByRole('status').filter({ hasText: 'The name is saved' })).toBeVisible();
  const goal = page.getByRole('textbox', { name: 'Goal' });
  await goal.fill('Sell coffee to people on phones');
  await goal.press('Enter');
  await expect(page.getByRole('status').filter({ hasText: 'The goal is saved' })).toBeVisible();
  await page.getByRole('radio', { name: '#8e4ec6' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'The colour is saved' })).toBeVisible();
  await expect(page.getByRole('radio', { name: '#8e4ec6' })).toBeChecked();
  // Escape puts back what was saved.
  await name.fill('Something else');
  await name.press('Escape');
  await expect(name).toHaveValue('Shopfront');
  await shoot(page, 'general');

  // A key another project has is refused in a red banner and the field comes back; a free one moves
  // the page to the new key's address.
  await makeProject(account, 'BILL', 'Billing');
  const key = page.getByLabel('Key', { exact: true });
  await key.fill('bill');
  await expect(key).toHaveValue('BILL');
  await key.press('Enter');
  await expect(page.getByRole('alert').filter({ hasText: /BILL/ })).toBeVisible();
  await expect(key).toHaveValue('SHOP');
  await key.fill('sh-op 2!');
  await expect(key).toHaveValue('SHOP2');
  await key.press('Enter');
  await expect(page.getByRole('status').filter({ hasText: 'Task names now start with SHOP2' })).toBeVisible();
  await expect(page).toHaveURL(/\/settings\/general\/SHOP2$/);

  // Archived from the page menu: read only, until it is taken out of the archive.
  await page.getByRole('button', { name: 'Page menu' }).click();
  await page.getByRole('menuitem', { name: 'Archive the project' }).click();
  await expect(page.getByText('Shopfront is archived, so it is read only. Set it back to In progress to change it.')).toBeVisible();
  await expect(page.getByLabel('Name', { exact: true })).toBeDisabled();
  await expect(page.getByRole('radio', { name: /^Archived/ })).toBeChecked();
  await page.getByRole('button', { name: 'Page menu' }).click();
  await page.getByRole('menuitem', { name: 'Take it out of the archive' }).click();
  await expect(page.getByRole('radio', { name: /^In progress/ })).toBeChecked();
  await expect(page.getByLabel('Name', { exact: true })).toBeEnabled();

  const saved = await callAs<{ name: string; goal: string; color: string }[]>(account, 'GET', `/v1/workspaces/${(await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me')).workspaces[0].id}/projects`);
  expect(saved.find((p) => p.name === 'Shopfront')).toMatchObject({ goal: 'Sell coffee to people on phones', color: '#8e4ec6' });

  // The Home menu pauses the project: a toast, the menu's check and the header's status line.
  await page.goto(`${account.base}/w/${account.slug}/p/SHOP2/home`);
  await expect(page.locator('.home-crumb-name')).toHaveText('Shopfront');
  await page.getByRole('button', { name: 'Project menu' }).click();
  await expect(page.getByRole('menuitemradio', { name: /In progress/ })).toHaveAttribute('aria-checked', 'true');
  await page.getByRole('menuitemradio', { name: /^Paused/ }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Shopfront is paused' })).toBeVisible();
  await expect(page.locator('.toolbar .pill')).toHaveText(/^Paused since [A-Z][a-z]{2} \d+$/);
  await page.getByRole('button', { name: 'Project menu' }).click();
  await expect(page.getByRole('menuitemradio', { name: /^Paused/ })).toHaveAttribute('aria-checked', 'true');
  await page.keyboard.press('Escape');
  await shoot(page, 'home-paused');
});

test('someone just added is welcomed until they close it; closing the project to the people added names who loses it, and Add instead keeps them', async ({ browser }) => {
  test.setTimeout(90_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const admin = await makeAccount(base, 'Tess Marlow');
  const added = await makeAccount(base, 'Bo Chen');
  const other = await makeAccount(base, 'Cy Dale');
  const project = await makeProject(admin, 'SHOP', 'Storefront');
  const workspace = (await callAs<{ workspaces: { id: string; slug: string; name: string }[] }>(admin, 'GET', '/v1/me')).workspaces[0];
  for (const person of [added, other]) await callAs(admin, 'POST', `/v1/workspaces/${workspace.id}/members`, { email: person.email, role: 'member', project_id: null });
  await callAs(admin, 'POST', `/v1/projects/${project.id}/people`, { email: added.email, role: null });
  await callAs(admin, 'PATCH', `/v1/projects/${project.id}`, { goal: 'Sell coffee to people on phones' });

  // The person added sees the welcome on the project's Home, until they close it.
  const bo = await browser.newPage();
  await signedIn(bo, added.token);
  await bo.goto(`${base}/w/${workspace.slug}/p/SHOP/home`);
  const welcome = bo.getByRole('region', { name: 'Welcome to Storefront, Bo' });
  await expect(welcome).toContainText(
    'Tess added you today. Sell coffee to people on phones. You can read everything the team shares now; connect a machine when you want an agent to work for you.',
  );
  await expect(welcome).toContainText('Pick up a task');
  await expect(welcome).toContainText('Nothing is ready yet. Tasks show here once someone makes them.');
  await shoot(bo, 'home-welcome');
  await welcome.getByRole('button', { name: 'Close the welcome' }).click();
  await expect(welcome).toHaveCount(0);
  await bo.reload();
  await expect(bo.getByRole('region', { name: 'Now' })).toBeVisible();
  await expect(bo.getByRole('region', { name: /^Welcome to/ })).toHaveCount(0);
  // A member reads General but does not change it.
  await bo.goto(`${base}/w/${workspace.slug}/settings/general/SHOP`);
  await expect(bo.getByText('admins of Storefront change these').first()).toBeVisible();
  await expect(bo.getByLabel('Name', { exact: true })).toBeDisabled();
  await bo.close();

  // The one who made it is never welcomed.
  const page = await browser.newPage();
  await signedIn(page, admin.token);
  await page.goto(`${base}/w/${workspace.slug}/p/SHOP/home`);
  await expect(page.getByRole('region', { name: 'Now' })).toBeVisible();
  await expect(page.getByRole('region', { name: /^Welcome to/ })).toHaveCount(0);

  // Closing it: Cy would lose it; adding Cy instead leaves nobody out.
  await page.goto(`${base}/w/${workspace.slug}/settings/general/SHOP`);
  const who = page.getByRole('radiogroup', { name: 'Who can open it' });
  await expect(who.getByRole('radio', { name: /^Everyone in Acct/ })).toContainText('3 people can open it today.');
  await who.getByRole('radio', { name: /^Only the people added/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Only the people added?' });
  await expect(dialog).toContainText('Storefront would open to');
  await expect(dialog).toContainText(`1 person in ${workspace.name} loses it`);
  await expect(dialog.getByRole('listitem')).toHaveText([/Cy Dale\s*No sessions here\s*Add instead/]);
  await shoot(page, 'general-closing');
  await dialog.getByRole('button', { name: 'Add instead' }).click();
  await expect(dialog).toContainText('Nobody loses it now');
  await dialog.getByRole('button', { name: 'Change who can open it' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Only the people added can open Storefront' })).toBeVisible();
  await expect(who.getByRole('radio', { name: /^Only the people added/ })).toBeChecked();
});
