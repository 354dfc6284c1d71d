// The project composer in Chromium: a project is drafted in a talk with the agent on a real runner,
// renamed, and created from the draft; it then opens as a project in progress with its tasks.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, type Account } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function signIn(page: Page, account: Account, address: string): Promise<void> {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(account.base + address);
}

const IDEA = 'A tide log for weekend sailors, so they can plan trips around the water.';

test('a project is drafted with the agent and created from the draft', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Nora Quist');
  runner = await startRunner({ email: account.email, name: 'Nora laptop', paceMs: 30 });
  const me = await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me');
  const { project } = await callAs<{ project: { id: string; key: string } }>(account, 'POST', `/v1/workspaces/${me.workspaces[0].id}/drafts`, { idea: IDEA, name: null });

  // A draft opens in its composer whatever the tab; with no talk yet, the start screen shows the idea.
  await signIn(page, account, `/w/${account.slug}/p/${project.key}/home`);
  await expect(page.getByText('Project composer')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Tide log', level: 2, exact: true })).toBeVisible();
  await expect(page.getByText(IDEA)).toBeVisible();
  const panel = page.getByRole('complementary', { name: 'The project so far' });
  await expect(panel).toContainText('0 of 7 parts have something. Nothing is made until you create it.');
  await page.getByRole('button', { name: 'Start the talk' }).click();

  // The agent reads first, writes the goal from the idea, and asks who it is for.
  const question = page.getByRole('group', { name: 'Who is it for, first of all?' });
  await expect(question).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole('button', { name: /^Read first/ })).toBeVisible();
  await expect(panel.locator('[data-part="goal"]')).toContainText('A tide log for weekend sailors');
  await expect(question.getByRole('radio', { name: /A small team I work with/ })).toBeChecked();
  await question.getByRole('radio', { name: 'Something else' }).check();
  await question.getByPlaceholder('Say what instead').fill('Weekend sailors on small boats');
  await question.getByRole('button', { name: 'Answer' }).click();
  await expect(panel.locator('[data-part="audience"]')).toContainText('Weekend sailors on small boats', { timeout: 20_000 });
  await expect(page.getByText('Who is it for, first of all?')).toBeVisible();

  // It plans a look around, asks before fetching pages, and reports what it found.
  await page.getByRole('button', { name: 'Look now' }).click();
  await page.getByRole('button', { name: 'Allow' }).click({ timeout: 20_000 });
  await expect(page.getByText('speaks against')).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText('What is the smallest version worth making?')).toBeVisible({ timeout: 20_000 });
  await page.getByRole('listitem').filter({ hasText: 'Most tools like it start with one shared list' }).getByRole('button', { name: 'Keep' }).click();
  await expect(panel.locator('[data-part="open"]')).toContainText('Most tools like it start with one shared list', { timeout: 20_000 });

  const smallest = page.getByRole('group', { name: 'What is the smallest version worth making?' });
  await expect(smallest.getByRole('button', { name: 'Answer' })).toBeEnabled({ timeout: 20_000 });
  await smallest.getByRole('button', { name: 'Answer' }).click();
  await expect(page.getByText('My advice: make it a project')).toBeVisible({ timeout: 20_000 });
  await expect(panel).toContainText('7 of 7 parts have something. Nothing is made until you create it.');
  await expect(panel.locator('[data-part="tasks"]')).toContainText('waits for 1');

  // The name it suggested is changed in place.
  await panel.getByRole('button', { name: 'Tide log' }).click();
  await panel.getByRole('textbox', { name: 'Name' }).fill('Tide table');
  await panel.getByRole('textbox', { name: 'Name' }).press('Enter');
  await expect(page.getByRole('heading', { name: 'Tide table', level: 2, exact: true })).toBeVisible();

  await page.locator('.cmp-head').getByRole('button', { name: 'Create project' }).click();
  const dialog = page.getByRole('dialog', { name: 'Create Tide table' });
  await expect(dialog).toContainText(`${project.key}-1`);
  await expect(dialog).toContainText('The goal, who it is for, the smallest version, not doing, what is still open');
  await expect(dialog).toContainText('2 decisions');
  await expect(dialog).toContainText('Tasks: 1 ready, 3 waiting');
  await expect(dialog).toContainText('Its status goes from Draft to In progress.');
  await dialog.getByRole('button', { name: 'Create project' }).click();

  // It opens as a project in progress, with its tasks and decisions landed.
  await expect(page.getByText('Tide table is in progress')).toBeVisible();
  await expect(page.getByText('4 tasks and 2 decisions landed')).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/p/${project.key}/home$`));
  await expect(page.getByText('Project composer')).toHaveCount(0);
  const projects = await callAs<{ id: string; status: string; name: string }[]>(account, 'GET', `/v1/workspaces/${me.workspaces[0].id}/projects`);
  expect(projects.find((p) => p.id === project.id)).toMatchObject({ status: 'in_progress', name: 'Tide table' });
  const events = await callAs<{ events: { kind: string; payload: Record<string, unknown> }[] }>(account, 'GET', `/v1/projects/${project.id}/events?after=0&limit=100`);
  expect(events.events.find((e) => e.kind === 'project.composed')?.payload).toMatchObject({ tasks: 4, decisions: 2 });
});

test('a draft is deleted for good, after asking', async ({ page }) => {
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Ola Brenn');
  const me = await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me');
  const { project } = await callAs<{ project: { id: string; key: string } }>(account, 'POST', `/v1/workspaces/${me.workspaces[0].id}/drafts`, { idea: 'Recipe box for the family', name: null });
  await signIn(page, account, `/w/${account.slug}/p/${project.key}/home`);
  // No machine yet: the talk cannot start, and says why.
  await expect(page.getByText('Connect a machine in Settings to compose with an agent.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Start the talk' })).toBeDisabled();

  await page.locator('.cmp-head').getByRole('button', { name: 'Delete draft' }).click();
  const ask = page.getByRole('dialog', { name: 'Delete Recipe box?' });
  await expect(ask).toContainText('The draft and everything in it go for good. Nothing was made from it.');
  await ask.getByRole('button', { name: 'Keep it' }).click();
  await expect(ask).toHaveCount(0);
  await page.locator('.cmp-head').getByRole('button', { name: 'Delete draft' }).click();
  await page.getByRole('dialog', { name: 'Delete Recipe box?' }).getByRole('button', { name: 'Delete draft' }).click();
  await expect(page.getByText('Recipe box was deleted')).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/projects$`));
  const projects = await callAs<{ id: string }[]>(account, 'GET', `/v1/workspaces/${me.workspaces[0].id}/projects`);
  expect(projects.map((p) => p.id)).not.toContain(project.id);
});
