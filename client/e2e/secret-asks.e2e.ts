// A secret request in Chromium: the agent asks for locked Prod secrets; the owner, a workspace admin
// without a passkey yet, holds "Approve with passkey", adds one first, and the approval goes on.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';
import { mailCount, newestMail } from './support/signin.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function virtualAuthenticator(page: Page): Promise<void> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('WebAuthn.enable');
  await cdp.send('WebAuthn.addVirtualAuthenticator', {
    options: { protocol: 'ctap2', transport: 'internal', hasResidentKey: true, hasUserVerification: true, isUserVerified: true, automaticPresenceSimulation: true },
  });
}

async function hold(page: Page, name: string): Promise<void> {
  const button = page.getByRole('button', { name, exact: true });
  await button.hover();
  await page.mouse.down();
  // A hold is a second long; a little more, so the release comes after it fired.
  await page.waitForTimeout(1_300);
  await page.mouse.up();
}

test('locked secrets are approved with a passkey added on the way', async ({ page }) => {
  test.setTimeout(120_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const account = await makeAccount(base, 'Olga Brandt');
  runner = await startRunner({ email: account.email, name: 'Olga laptop', paceMs: 20 });
  const me = await callAs<{ workspaces: { id: string }[] }>(account, 'GET', '/v1/me');
  const project = await callAs<{ id: string; key: string }>(account, 'POST', `/v1/workspaces/${me.workspaces[0].id}/projects`, {
    name: 'Payments', key: 'PAY', color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true,
  });
  const machines = await callAs<{ id: string }[]>(account, 'GET', '/v1/machines');
  const session = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: 'Check the deploy with the secrets',
    machine_id: machines[0].id,
    agent: 'claude-code',
    folder: runner.repo,
    environment: 'dev',
    task_number: null,
    audience: null,
    attachments: [],
  });

  // Passkeys want a host name, so the page opens on localhost.
  const local = account.base.replace('//127.0.0.1:', '//localhost:');
  await virtualAuthenticator(page);
  await page.goto(`${local}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${local}/w/${account.slug}/p/PAY/sessions/${session.id}`);

  await expect(page.getByRole('button', { name: 'Allow', exact: true })).toBeVisible({ timeout: 30_000 });
  await hold(page, 'Allow');
  const card = page.getByRole('group', { name: 'Prod secrets are locked' });
  await expect(card).toBeVisible({ timeout: 30_000 });
  await expect(card).toContainText('2 chosen secrets, for this command npm run deploy');
  await expect(card).toContainText('Covers this session only, until 1 hour after its last use');
  for (const theme of ['dusk', 'frost']) {
    await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
    await card.screenshot({ path: test.info().outputPath(`secret-card-${theme}.png`) });
  }

  const before = await mailCount(account.email);
  await hold(page, 'Approve with passkey');
  const add = page.getByRole('dialog', { name: 'Add a passkey first' });
  await expect(add).toContainText('You approve Prod secrets with a passkey: your fingerprint, face or device PIN. You have none yet.');
  const code = (await newestMail(account.email, before)).code!;
  await add.getByLabel('Code from the email').fill(code);
  await add.getByRole('button', { name: 'Add a passkey and approve' }).click();

  await expect(page.getByText('You approved Prod secrets')).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText('They are open for this session only, until 1 hour after their last use.')).toBeVisible();
  const { requests } = await callAs<{ requests: { state: string; by: { display_name: string } }[] }>(account, 'GET', `/v1/sessions/${session.id}/secret-requests`);
  expect(requests).toMatchObject([{ state: 'approved', by: { display_name: 'Olga Brandt' } }]);
});
