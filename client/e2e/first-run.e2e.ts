// The first run in Chromium: a new person with no workspace names one, joins a machine with the
// command the guide shows, picks an agent, leaves inviting for later, starts a project from a shared
// folder and lands on its Home.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from '@playwright/test';
import { makeAccount } from './support/account.ts';
import { api } from './support/devserver.ts';
import { finished, scratchRunner } from './support/scratch-runner.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const shots = path.join(root, 'test-results', 'first-run');

async function bothLooks(page: Page, name: string): Promise<void> {
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => (document.documentElement.dataset.look = l), look);
    await page.screenshot({ path: path.join(shots, `${name}-${look}.png`) });
  }
}

const runner = scratchRunner();

test('a new person sets up a workspace, joins a machine with the shown command and lands on a project from its folder', async ({ page }) => {
  test.setTimeout(120_000);
  const base = process.env.DOVREL_E2E_URL!;
  const id = `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
  const email = `first-${id}@dovrel.test`;
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-up', {
    base,
    body: { email, password: `pass-${id}`, display_name: 'Nora Quill', workspace_name: null, invite_token: null },
  });
  await page.goto(`${base}/sign-in`);
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), token);
  await page.goto(`${base}/`);

  // No workspace yet: name one.
  await expect(page.getByRole('heading', { name: 'Name your team’s workspace' })).toBeVisible();
  await expect(page.getByText('Welcome, Nora')).toBeVisible();
  await expect(page.getByText(`Ask its admin to add ${email}. Their workspace opens here as soon as they do.`)).toBeVisible();
  await expect(page.getByRole('button', { name: 'Create workspace' })).toBeDisabled();
  await bothLooks(page, 'join-or-create');
  await page.getByRole('textbox', { name: 'Workspace name' }).fill('Harbor Labs');
  await page.getByRole('button', { name: 'Create Harbor Labs' }).click();

  // The guide starts at the machine step and listens for the machine.
  await expect(page.getByRole('heading', { name: 'Connect a machine' })).toBeVisible();
  await expect(page).toHaveURL(/\/w\/[^/]+\?setup=machine$/);
  const steps = page.getByRole('navigation', { name: 'Setting up' });
  await expect(steps.getByText('Harbor Labs')).toBeVisible();
  await expect(page.getByText('Listening for your machine')).toBeVisible();
  await expect(page.getByText(/the command works once, \d+ min left/)).toBeVisible();
  await expect(page.getByText('This server has no runner to download yet, so the first line builds it from the Dovrel Dore source.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Continue' })).toBeDisabled();
  await bothLooks(page, 'connect');

  // The join line as shown, run in a shell from anywhere; then a folder is shared and the runner run.
  const join = (await page.getByLabel('Command to run').textContent()) ?? '';
  expect(join).toContain('machine join ');
  const folder = runner.open('dovrel-e2e-first-run-');
  const repo = path.join(folder, 'harbor-shop');
  mkdirSync(repo);
  writeFileSync(path.join(repo, 'README.md'), '# Harbor shop\n');
  execFileSync('git', ['-c', 'user.name=E2E', '-c', 'user.email=e2e@dovrel.invalid', 'init', '-q', '-b', 'main'], { cwd: repo });
  await finished(runner.shell(`${join} --name 'Harbor laptop'`));
  await finished(runner.dovrel('machine', 'share', repo));
  runner.run();

  await expect(page.getByRole('heading', { name: 'Harbor laptop is connected' })).toBeVisible({ timeout: 30_000 });
  await expect(steps.getByText('Harbor laptop, online')).toBeVisible();
  await expect(page.getByRole('complementary', { name: 'What you are setting up' }).getByText('just connected')).toBeVisible();
  await bothLooks(page, 'connected');
  await page.getByRole('button', { name: 'Continue' }).click();

  // The agent step: the first found agent, used as the default.
  await expect(page.getByRole('heading', { name: 'Pick the agent you work with' })).toBeVisible();
  await expect(page.getByText('These are on Harbor laptop.', { exact: false })).toBeVisible();
  const use = page.getByRole('button', { name: /^Use / });
  const agent = ((await use.textContent()) ?? '').replace(/^Use /, '');
  await bothLooks(page, 'agent');
  await use.click();

  // Inviting is left for later.
  await expect(page.getByRole('heading', { name: 'Bring in your team' })).toBeVisible();
  await expect(steps.getByText(agent)).toBeVisible();
  await bothLooks(page, 'people');
  await page.getByRole('button', { name: 'Do it later' }).click();

  // A project from the shared folder, its name following the folder.
  await expect(page.getByRole('heading', { name: 'Start a project' })).toBeVisible();
  await expect(page.getByRole('radio', { name: /From a folder/ })).toBeChecked();
  await expect(page.getByRole('textbox', { name: 'Name' })).toHaveValue('Harbor Shop');
  await bothLooks(page, 'project');
  await page.getByRole('button', { name: 'Create Harbor Shop' }).click();

  await expect(page.getByRole('heading', { name: 'Harbor Labs is ready' })).toBeVisible();
  await expect(page.getByText(`Here is what you set up. ${agent} is waiting in Harbor Shop.`)).toBeVisible();
  await bothLooks(page, 'ready');
  await page.getByRole('button', { name: 'Open Harbor Shop' }).click();
  await expect(page).toHaveURL(/\/w\/[^/]+\/p\/HS\/home$/);
  await expect(page.getByRole('heading', { name: 'Setting up' })).toHaveCount(0);
  await expect(page.getByText('Harbor Shop').first()).toBeVisible();
});

test('a person in no workspace is taken into one as soon as an admin adds them', async ({ page }) => {
  test.setTimeout(60_000);
  const base = process.env.DOVREL_E2E_URL!;
  const id = `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
  const email = `waiting-${id}@dovrel.test`;
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-up', {
    base,
    body: { email, password: `pass-${id}`, display_name: 'Wes Arden', workspace_name: null, invite_token: null },
  });
  const admin = await api<{ token: string }>('POST', '/v1/auth/sign-up', {
    base,
    body: { email: `admin-${id}@dovrel.test`, password: `pass-${id}`, display_name: 'Ada Admin', workspace_name: `Dockside ${id}`, invite_token: null },
  });
  const adminMe = await api<{ workspaces: { id: string; slug: string }[] }>('GET', '/v1/me', { base, token: admin.token });
  await page.goto(`${base}/sign-in`);
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), token);
  await page.goto(`${base}/`);
  await expect(page.getByRole('heading', { name: 'Name your team’s workspace' })).toBeVisible();

  await api('POST', `/v1/workspaces/${adminMe.workspaces[0].id}/members`, { base, token: admin.token, body: { email, role: 'member', project_id: null } });
  // Read again within 10 seconds: the workspace opens without a reload, at its first run.
  await expect(page.getByRole('heading', { name: 'Connect a machine' })).toBeVisible({ timeout: 15_000 });
  await expect(page).toHaveURL(new RegExp(`/w/${adminMe.workspaces[0].slug}\\?setup=machine$`));
  // The people step is true already: someone else is in the workspace.
  await expect(page.getByRole('navigation', { name: 'Setting up' }).getByText('Ada', { exact: true })).toBeVisible();
});

test('skipping leaves a Finish setting up card on the project list; Open goes back to that step, Close puts it away for good', async ({ page }) => {
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Sid Okafor');
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), account.token);
  await page.goto(`${account.base}/w/${account.slug}`);
  await expect(page.getByRole('heading', { name: 'Connect a machine' })).toBeVisible();
  await page.getByRole('button', { name: 'Skip for now' }).click();

  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/projects$`));
  const card = page.getByRole('region', { name: 'Finish setting up' });
  await expect(card.getByText('1 of 5')).toBeVisible();
  await expect(card.getByText(/^Workspace: Acct /)).toBeVisible();
  await bothLooks(page, 'setup-card');
  await card.getByRole('button', { name: 'Open Invite your team' }).click();
  await expect(page.getByRole('heading', { name: 'Bring in your team' })).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}\\?setup=people$`));

  // The skip is kept: the workspace's address opens the list, with the card, until it is closed.
  await page.goto(`${account.base}/w/${account.slug}`);
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/projects$`));
  await card.getByRole('button', { name: 'Close' }).click();
  await expect(card).toHaveCount(0);
  await page.reload();
  await expect(page.getByText('No projects yet')).toBeVisible();
  await expect(card).toHaveCount(0);
});
