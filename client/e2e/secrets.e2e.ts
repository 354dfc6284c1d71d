// Secrets in Chromium: an admin sets a Prod secret and locks it by choice, a session asks for it, the
// admin approves with a passkey on the Secrets page, and the session's command gets the value while
// its output shows it masked. Then a browser connects through the extension's stand-in.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from '@playwright/test';
import { callAs, inBothLooks, makeAccount, makeProject, openAs } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';
import { mailCount, newestMail } from './support/signin.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const VALUE = 'sk_live_e2e_5f3c9a1b7d2e8f40';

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
  await page.waitForTimeout(1_300);
  await page.mouse.up();
}

test('a locked Prod secret is approved with a passkey and reaches the command masked', async ({ page }) => {
  test.setTimeout(150_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const account = await makeAccount(base, 'Ines Okafor');
  runner = await startRunner({ email: account.email, name: 'Ines laptop', paceMs: 20 });
  await runner.start();
  const project = await makeProject(account, 'PAY', 'Payments');
  // Passkeys want a host name, so the page opens on localhost.
  const local = { ...account, base: account.base.replace('//127.0.0.1:', '//localhost:') };
  await virtualAuthenticator(page);
  await openAs(page, local, `/w/${account.slug}/settings/secrets/PAY`);

  await expect(page.getByText('No secrets yet. Add one, or import a .env file from the ⋯ menu.')).toBeVisible({ timeout: 20_000 });
  await page.getByRole('button', { name: 'Add a secret' }).click();
  const add = page.getByRole('dialog', { name: 'Add a secret' });
  await add.getByRole('radio', { name: 'Prod' }).click();
  await add.getByLabel('Name').fill('stripe-key');
  await expect(add.getByLabel('Name')).toHaveValue('STRIPE_KEY');
  await add.getByLabel('Value').fill(VALUE);
  await add.getByRole('button', { name: 'Add secret' }).click();
  await expect(add).toBeHidden();
  const row = page.getByRole('row', { name: /STRIPE_KEY/ });
  await expect(row).toContainText('••••••••••••••••');
  await expect(row).toContainText('locked');

  // Loosening the lock to the picked ones asks for a passkey; the account has none, so one is added first.
  const before = await mailCount(account.email);
  await page.getByRole('radio', { name: /The ones I pick/ }).click();
  const addKey = page.getByRole('dialog', { name: 'Add a passkey first' });
  await expect(addKey).toBeVisible();
  await addKey.getByLabel('Code from the email').fill((await newestMail(account.email, before)).code!);
  await addKey.getByRole('button', { name: 'Add a passkey and go on' }).click();
  await expect(page.getByText('Prod’s lock changed')).toBeVisible({ timeout: 15_000 });
  await expect(row).toContainText('open');
  // Tightening needs no passkey: the secret is picked to stay locked.
  await row.getByRole('button', { name: 'More for STRIPE_KEY' }).click();
  await page.getByRole('menuitem', { name: 'Lock it' }).click();
  await expect(row).toContainText('locked');

  const machines = await callAs<{ id: string }[]>(account, 'GET', '/v1/machines');
  const updatesOf = async (id: string) => (await callAs<{ events: { update?: Record<string, unknown> }[] }>(account, 'GET', `/v1/sessions/${id}`)).events.map((e) => e.update ?? {});
  /** A session that asks for STRIPE_KEY, its edit allowed on the way. */
  const startAsking = async () => {
    const started = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
      prompt: 'Run the deploy check with the secrets STRIPE_KEY',
      machine_id: machines[0].id,
      agent: 'claude-code',
      folder: runner!.repo,
      environment: 'prod',
      task_number: null,
      audience: null,
      attachments: [],
    });
    let edit: unknown;
    await expect.poll(async () => (edit = (await updatesOf(started.id)).find((u) => u.type === 'permission_request')?.request_id), { timeout: 30_000 }).toBeTruthy();
    await callAs(account, 'POST', `/v1/sessions/${started.id}/answer`, { request_id: edit, option_id: 'allow' });
    return started;
  };
  /** The check that ran with the opened secret: printenv exits 0 only when the variable is set. */
  const maskedRun = async (id: string) => (await updatesOf(id)).filter((u) => u.type === 'tool_update' && u.exit_code !== undefined && String(u.output ?? '') === '***');
  const session = await startAsking();

  const asking = page.getByRole('region', { name: 'Asking now and open' });
  await expect(asking).toContainText('1 asking · 0 open', { timeout: 30_000 });
  await expect(asking).toContainText('printenv STRIPE_KEY');
  await expect(asking).toContainText('Chosen secrets (1)');
  await inBothLooks(page, 'secrets-page');
  await hold(page, 'Approve with passkey');
  await expect(page.getByText('Approved Ines\'s session for Prod')).toBeVisible({ timeout: 15_000 });
  await expect(asking).toContainText('0 asking · 1 open');
  await expect(asking).toContainText(/ends in \d+ min/);

  await page.goto(`${local.base}/w/${account.slug}/p/PAY/sessions/${session.id}`);
  const step = page.getByText('printenv STRIPE_KEY').first();
  await expect(step).toBeVisible({ timeout: 30_000 });
  // The command saw the value, and its output is masked.
  expect(await maskedRun(session.id)).toEqual([expect.objectContaining({ status: 'completed', exit_code: 0, output: '***' })]);
  expect(JSON.stringify(await updatesOf(session.id))).not.toContain(VALUE);
  await expect(page.locator('body')).not.toContainText(VALUE);

  // The next ask is approved on the phone approval page, signed in there by a handoff code only.
  const next = await startAsking();
  let requestId: unknown;
  await expect
    .poll(async () => (requestId = (await callAs<{ requests: { id: string; session_id: string; state: string }[] }>(account, 'GET', `/v1/projects/${project.id}/secrets`)).requests.find((r) => r.session_id === next.id && r.state === 'asking')?.id), { timeout: 30_000 })
    .toBeTruthy();
  const { code } = await callAs<{ code: string }>(account, 'POST', '/v1/me/handoff');
  await page.goto(`${local.base}/phone/approve#code=${encodeURIComponent(code)}&request=${encodeURIComponent(String(requestId))}`);
  await expect(page.getByText('Approved. Going back to the app.')).toBeVisible({ timeout: 15_000 });
  await expect.poll(async () => (await maskedRun(next.id)).length, { timeout: 30_000 }).toBe(1);
  expect(await maskedRun(next.id)).toEqual([expect.objectContaining({ exit_code: 0 })]);
});

test('a browser connection asked for by the extension stand-in is approved', async ({ page }) => {
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const account = await makeAccount(base, 'Pavel Dunn');
  const standin = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/dev/browser-standin.ts', '--server', base, '--name', 'Chromium at home'], { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  standin.stdout!.on('data', (d) => (out += String(d)));
  const exited = new Promise<number | null>((resolve) => standin.on('close', resolve));
  try {
    await expect.poll(() => /connect\?code=\S+/.test(out) && /Code in the panel: \d{4}/.test(out), { timeout: 20_000 }).toBe(true);
    const address = /(\/connect\?code=\S+)/.exec(out)![1];
    const code = /Code in the panel: (\d{4})/.exec(out)![1];
    await openAs(page, account, address);
    const card = page.getByRole('region', { name: 'The connection request' });
    await expect(card).toContainText('Chromium at home');
    await expect(card.getByLabel('Code')).toHaveText(code);
    await expect(card).toContainText('Pavel Dunn, in the');
    await inBothLooks(page, 'connect-page');
    await card.getByRole('button', { name: 'Connect' }).click();
    await expect(page.getByText('Chromium at home is connected. You can close this tab and go back to the panel.')).toBeVisible();
    expect(await exited).toBe(0);
    expect(await callAs(account, 'GET', '/v1/browsers/connected')).toEqual({ names: ['Chromium at home'] });
    // The same address again: the request was used.
    await page.reload();
    await expect(page.getByText("This request ran out or was already used. Press Connect in the extension's panel again.")).toBeVisible();
    await expect(page.getByRole('button', { name: 'Connect' })).toHaveCount(0);
  } finally {
    standin.kill();
  }
});

test('the Environment page saves the setup command on leaving the box and the secrets new sessions get', async ({ page }) => {
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const account = await makeAccount(base, 'Rhea Lund');
  const project = await makeProject(account, 'ENV', 'Envoy');
  await callAs(account, 'PUT', `/v1/projects/${project.id}/secrets/preview/API_URL`, { value: 'https://preview.invalid' });
  await openAs(page, account, `/w/${account.slug}/settings/environment/ENV`);
  await expect(page.getByText('There is no setup command, so sessions start without one.')).toBeVisible({ timeout: 20_000 });
  const box = page.getByRole('textbox', { name: 'Setup command' });
  await box.fill('npm ci');
  await box.press('Escape');
  await expect(box).toHaveValue('');
  await box.fill('npm ci');
  await box.press('Control+Enter');
  await expect(page.getByText('Setup command saved')).toBeVisible();
  await expect(page.getByText('No session has run the setup yet.')).toBeVisible();
  await page.getByRole('radio', { name: 'Preview' }).click();
  await expect(page.getByText('1 Preview secret today. Prod is asked for and approved with a passkey.')).toBeVisible();
  expect(await callAs(account, 'GET', `/v1/projects/${project.id}/environment`)).toMatchObject({ setup_command: 'npm ci', default_environment: 'preview', no_secrets: false });
  await inBothLooks(page, 'environment-page');
  await page.getByRole('radio', { name: 'None' }).click();
  await expect(page.getByText('New sessions get no secrets. Prod is asked for and approved with a passkey.')).toBeVisible();
});
