// The Machines page in Chromium: the lines "Add a machine" hands out join a real runner, and an agent
// is added by the command that starts it.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from '@playwright/test';
import { makeAccount } from './support/account.ts';
import { TEST_AGENT_COMMAND } from './support/runner.ts';
import { finished, scratchRunner } from './support/scratch-runner.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const runner = scratchRunner();

test('adding a machine hands out lines that work: run as copied, the runner joins and comes online; an agent is added by its command', async ({ page, context }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Milo Brandt');
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/settings/machines`);
  await expect(page.getByText('No machines yet')).toBeVisible();

  const made = page.waitForResponse((r) => r.url().endsWith('/v1/machines/join-tokens') && r.request().method() === 'POST');
  await page.getByRole('button', { name: 'Add a machine' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add a machine' });
  const token = (await (await made).json()) as { token: string; command: string };
  await expect(dialog.getByText(`dovrel machine join ${token.token.slice(0, 8)}\u2026`)).toBeVisible();
  await expect(dialog.getByText('The join token works for', { exact: false })).toBeVisible();
  await expect(dialog.getByText('Waiting for the machine to connect')).toBeVisible();

  // The lines as a person copies them from the dialog.
  const copied = async (step: string): Promise<string> => {
    await dialog.locator('li', { hasText: step }).getByRole('button', { name: 'Copy' }).click();
    let line = '';
    // Reading the clipboard can be refused for a moment while the page regains focus; ask again.
    await expect.poll(async () => (line = await page.evaluate(() => navigator.clipboard.readText()).catch(() => ''))).not.toBe('');
    await page.evaluate(() => navigator.clipboard.writeText(''));
    return line;
  };
  const build = await copied('1. Install the runner');
  const join = await copied('2. Join it to your account');
  // Building is what `npm ci` did for this very checkout; it is not run again under the tests' feet.
  expect(build).toBe(`cd ${root} && npm ci`);
  expect(join).toContain(token.token);
  expect(join).not.toMatch(/[<>]/);

  // The join line runs as copied, from anywhere, in a shell; the machine then runs with no more options.
  runner.open('dovrel-e2e-machine-');
  await finished(runner.shell(`${join} --name 'Milo desktop'`));
  await expect(dialog.getByText('Milo desktop joined')).toBeVisible({ timeout: 20_000 });
  runner.run();
  await dialog.getByRole('button', { name: 'Done' }).click();

  const card = page.getByRole('article', { name: 'Milo desktop' });
  await expect(card.getByText('Online')).toBeVisible({ timeout: 15_000 });
  await expect(card.getByText('No shared folders')).toBeVisible();

  // An agent added by its command: checked first, then added.
  await card.getByRole('button', { name: 'More for Milo desktop' }).click();
  await page.getByRole('menuitem', { name: 'Add an agent' }).click();
  await page.getByRole('dialog', { name: 'Add an agent' }).getByRole('button', { name: 'Add one by its command' }).click();
  const byCommand = page.getByRole('dialog', { name: 'Add one by its command' });
  const add = byCommand.getByRole('button', { name: 'Add agent' });
  await byCommand.getByRole('textbox', { name: 'Command' }).fill(TEST_AGENT_COMMAND);
  await expect(add).toBeDisabled();
  await byCommand.getByRole('button', { name: 'Check', exact: true }).click();
  await expect(byCommand.getByText('It answered as Echo Agent 0.3.1')).toBeVisible({ timeout: 15_000 });
  await expect(byCommand.getByRole('textbox', { name: 'Name' })).toHaveValue('Echo Agent');
  // Editing the command after the check asks for another check.
  await byCommand.getByRole('textbox', { name: 'Command' }).fill(`${TEST_AGENT_COMMAND} `);
  await byCommand.getByRole('textbox', { name: 'Command' }).fill(`${TEST_AGENT_COMMAND} --quiet`);
  await expect(add).toBeDisabled();
  await byCommand.getByRole('button', { name: 'Check', exact: true }).click();
  await expect(byCommand.getByText('It answered as Echo Agent 0.3.1')).toBeVisible({ timeout: 15_000 });
  await byCommand.getByRole('textbox', { name: 'Name' }).fill('Echo');
  await add.click();
  await expect(byCommand).toHaveCount(0);
  await expect(card.getByRole('button', { name: 'Echo' })).toBeVisible({ timeout: 15_000 });
});
