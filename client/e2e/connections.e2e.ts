// Connections: an admin sets up a project's Sentry webhook and pastes its secret; a delivery signed
// with it, sent by the development script, shows in the log without a reload, and a badly signed one
// is refused and shown as such.
import { execFile } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { expect, test } from '@playwright/test';
import { api, startServer, type ExtraServer } from './support/devserver.ts';
import { inBothLooks } from './support/account.ts';
import { DEMO_EMAIL } from './support/signin.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const run = promisify(execFile);

async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const port = (probe.address() as { port: number }).port;
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

let server: ExtraServer | null = null;
test.afterEach(async () => {
  await server?.stop();
  server = null;
});

test('a Sentry webhook is set up, and a signed delivery from the development script shows in its log', async ({ page }) => {
  test.setTimeout(90_000);
  const port = await freePort();
  server = await startServer(['--port', String(port)], { DOVREL_PUBLIC_URL: `http://127.0.0.1:${port}` });
  const base = server.url;
  const { token } = await api<{ token: string }>('POST', '/v1/auth/sign-in', {
    base,
    body: { email: DEMO_EMAIL, password: process.env.DOVREL_DEMO_PASSWORD || 'dore-demo-2026' },
  });
  const me = await api<{ workspaces: { slug: string }[] }>('GET', '/v1/me', { base, token });
  await page.goto(`${base}/sign-in`);
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), token);
  await page.goto(`${base}/w/${me.workspaces[0].slug}/settings/connections/BIL`);

  const sentry = page.getByRole('region', { name: 'Sentry' });
  await expect(sentry.getByText('not set up')).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText('This server does not know its own address.')).toHaveCount(0);
  await sentry.getByRole('button', { name: 'Set up' }).click();

  const dialog = page.getByRole('dialog', { name: 'Connect Sentry to Billing Service' });
  await expect(dialog.getByLabel('Webhook URL')).toContainText(`http://127.0.0.1:${port}/hooks/sentry/`);
  await dialog.getByLabel('Paste its client secret here').fill('  sentry-secret-for-the-test  ');
  await dialog.getByRole('button', { name: 'Save the secret' }).click();
  await expect(page.getByText('Sentry’s secret is saved')).toBeVisible();
  await expect(dialog).toHaveCount(0);
  await expect(sentry.getByText('Waiting for a delivery')).toBeVisible();
  await expect(sentry.getByText('Nothing has come from Sentry in the last 7 days.')).toBeVisible();

  const script = path.join(root, 'devserver/src/dev/send-delivery.ts');
  const tsx = path.join(root, 'node_modules/.bin/tsx');
  const sent = await run(tsx, [script, '--server', base, '--project', 'BIL', '--service', 'sentry'], { cwd: root });
  expect(sent.stdout).toContain(': 200 ');

  const log = sentry.getByRole('table', { name: 'Deliveries from Sentry' });
  const good = log.getByRole('row').filter({ hasText: 'New issue: TypeError: cart.items is undefined' });
  await expect(good).toBeVisible();
  await expect(good).toContainText('No bot watches for it yet.');
  await expect(good).toContainText('signed');
  await expect(sentry.getByText('Receiving')).toBeVisible();
  await expect(sentry.getByText('northwind', { exact: true })).toBeVisible();

  await expect(run(tsx, [script, '--server', base, '--project', 'BIL', '--service', 'sentry', '--sign', 'wrong'], { cwd: root })).rejects.toThrow();
  await expect(log.getByRole('row').filter({ hasText: 'bad signature' })).toBeVisible();
  await expect(sentry.getByText('Last one failed')).toBeVisible();
  await expect(sentry.getByText('Its signature did not match the secret.', { exact: true })).toBeVisible();
  await inBothLooks(page, 'connections');

  // The GitHub webhook: set up with its secret shown once, then GitHub's first delivery turns it to Receiving.
  const github = page.getByRole('region', { name: 'GitHub webhook' });
  await github.getByRole('button', { name: 'Set up' }).click();
  const setUp = page.getByRole('dialog', { name: "Set up Billing Service's webhook" });
  await expect(setUp.getByLabel('Secret')).toHaveText(/^[A-Za-z0-9_-]{43}$/);
  await expect(setUp.getByLabel('Payload URL')).toContainText(`http://127.0.0.1:${port}/hooks/github/`);
  await expect(setUp.getByText('Waiting for GitHub’s ping')).toBeVisible();
  await inBothLooks(page, 'github-set-up');
  await run(tsx, [script, '--server', base, '--project', 'BIL', '--service', 'github'], { cwd: root });
  await expect(setUp.getByText('GitHub’s ping came')).toBeVisible({ timeout: 10_000 });
  await setUp.getByRole('button', { name: 'Close' }).last().click();
  await expect(github.getByText('Receiving')).toBeVisible();
  await expect(github.getByText('northwind/billing')).toBeVisible();
  await expect(github.getByRole('row').filter({ hasText: 'Pull request #41 opened: Tidy the checkout copy' })).toBeVisible();

  // Billing and Permissions of the same workspace, for its admin.
  await page.getByRole('link', { name: 'Billing' }).click();
  await expect(page.getByText('This server is hosted by Northwind Labs.')).toBeVisible();
  const people = page.getByRole('group', { name: 'People' });
  await expect(people).toContainText('in Northwind Labs');
  await expect(people.getByLabel('5 of 14')).toBeVisible();
  await expect(page.getByText('No bot has run this month.')).toBeVisible();
  await inBothLooks(page, 'billing');
  await page.getByRole('link', { name: 'Permissions' }).click();
  const rule = page.getByRole('row', { name: /Delete a bot/ });
  await expect(rule.getByRole('cell')).toHaveText(['yes', 'its owner', 'its owner']);
  await inBothLooks(page, 'permissions');
});
