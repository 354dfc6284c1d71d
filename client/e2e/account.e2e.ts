import { expect, test, type Page } from '@playwright/test';
import { makeAccount, me, newestCode, openSettings, signInAgain, status } from './support/account';
import { startServer, type ExtraServer } from './support/devserver';
import { serverUrl } from './support/server';

/** Counts requests of one method to one API path made by the page. */
function countRequests(page: Page, method: string, path: string): () => number {
  let n = 0;
  page.on('request', (r) => {
    if (r.method() === method && new URL(r.url()).pathname === path) n++;
  });
  return () => n;
}

test('the name is saved on leaving the field, and a blank name puts the old one back without a request', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  const patches = countRequests(page, 'PATCH', '/v1/me');
  await openSettings(page, account, 'profile');
  const name = page.getByLabel('Name', { exact: true });
  await expect(name).toHaveValue('Tess Marlow');
  await expect(page.getByText('On your messages, tasks and sessions.')).toBeVisible();

  await name.fill('Tess Q. Marlow');
  await name.press('Enter');
  await expect(page.getByText('Your name is saved')).toBeVisible();
  await expect(page.getByText('New messages and events carry it. Earlier ones keep the name they were written with.')).toBeVisible();
  await expect.poll(async () => (await me(account)).user.display_name).toBe('Tess Q. Marlow');
  expect(patches()).toBe(1);

  await name.fill('   ');
  await name.blur();
  await expect(name).toHaveValue('Tess Q. Marlow');
  await name.focus();
  await name.press('Enter');
  expect(patches()).toBe(1);
  expect((await me(account)).user.display_name).toBe('Tess Q. Marlow');
});

test('on a server that sends email: change email and resend the confirmation, no password controls', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  await openSettings(page, account, 'profile');
  await expect(page.getByText('A change is confirmed by a link sent to the new address.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Change email' })).toBeVisible();
  await expect(page.getByRole('button', { name: /password/i })).toHaveCount(0);

  await expect(page.getByText(`${account.email} is not confirmed yet. Invites to it wait for the link.`)).toBeVisible();
  await page.getByRole('button', { name: 'Send again' }).click();
  await expect(page.getByRole('button', { name: 'Sent again' })).toBeVisible();
  const outbox = (await (await fetch(`${account.base}/dev/outbox`)).json()) as { to: string; subject: string }[];
  expect(outbox.filter((m) => m.to === account.email && m.subject === 'Confirm your email for Dovrel Dore')).toHaveLength(2);

  await page.getByRole('button', { name: 'Change email' }).click();
  const dialog = page.getByRole('dialog', { name: 'Change your email' });
  await expect(dialog.getByText(`We send a link to the new address. Your email stays ${account.email} until you open it.`)).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Send the link' })).toBeDisabled();
});

test.describe('on a server that sends no email', () => {
  let server: ExtraServer;
  test.beforeAll(async () => {
    server = await startServer(['--no-email']);
  });
  test.afterAll(async () => server?.stop());

  test('the password can be changed, which ends every other sign-in; the email cannot', async ({ page }) => {
    const account = await makeAccount(server.url);
    const other = await signInAgain(account);
    await openSettings(page, account, 'profile');
    await expect(page.getByText('This server sends no email, so the address is not checked and cannot be changed here.')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Change email' })).toHaveCount(0);
    await expect(page.getByText('Set today')).toBeVisible();
    await expect(page.getByText('A new password ends every other sign-in.')).toBeVisible();

    await page.getByRole('button', { name: 'Change password' }).click();
    const dialog = page.getByRole('dialog', { name: 'Change your password' });
    await dialog.getByLabel('Current password').fill(account.password);
    await dialog.getByLabel('New password').fill('a much newer password');
    await dialog.getByRole('button', { name: 'Change password' }).click();
    await expect(page.getByText('Your password is changed')).toBeVisible();
    await expect(page.getByText('You stay signed in here. Every other sign-in has ended.')).toBeVisible();
    expect(await status(account.base, '/v1/me', other)).toBe(401);
    expect(await status(account.base, '/v1/me', account.token)).toBe(200);
  });
});

test('the signed-in list shows this browser and ends another sign-in', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  const other = await signInAgain(account);
  await openSettings(page, account, 'profile');
  const table = page.getByRole('table', { name: 'Signed in' });
  await expect(table.getByRole('columnheader', { name: 'Where you are signed in' })).toBeVisible();
  await expect(table.getByRole('row')).toHaveCount(3);
  const mine = table.getByRole('row').filter({ hasText: 'this browser' });
  await expect(mine).toContainText('Chrome on Linux');
  await expect(mine.getByRole('button', { name: 'Sign out' })).toHaveCount(0);

  const theirs = table.getByRole('row').filter({ hasText: 'A browser that sent no name' });
  await expect(theirs).toContainText('now');
  await theirs.getByRole('button', { name: 'Sign out' }).click();
  await expect(table.getByRole('row')).toHaveCount(2);
  expect(await status(account.base, '/v1/me', other)).toBe(401);
});

test('an API token is made, shown once, copied, listed and removed', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const account = await makeAccount(serverUrl());
  await openSettings(page, account, 'api');
  await expect(page.getByText('No tokens yet. Make one for your agent’s MCP server, a script or the SDK.')).toBeVisible();

  await page.getByRole('button', { name: 'Make a token' }).click();
  const make = page.getByRole('dialog', { name: 'Make a token' });
  await expect(make.getByRole('button', { name: 'Make the token' })).toBeDisabled();
  await make.getByLabel('Name').fill('Nightly script');
  await make.getByRole('radio', { name: 'Only read' }).click();
  await make.getByRole('radio', { name: 'Never' }).click();
  await make.getByRole('button', { name: 'Make the token' }).click();

  const made = page.getByRole('dialog', { name: 'Nightly script' });
  await expect(made.getByText('Only reads · never ends')).toBeVisible();
  const secret = (await made.getByLabel('The token').textContent()) ?? '';
  expect(secret).toMatch(/^dvt_[A-Za-z0-9_-]{40,}$/);
  await made.getByRole('button', { name: 'Copy' }).click();
  await expect(made.getByRole('button', { name: 'Copied' })).toBeVisible();
  // Reading the clipboard can be refused for a moment while the page regains focus; ask again until it answers.
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText()).catch(() => '')).toBe(secret);
  await made.getByRole('button', { name: 'Done' }).click();

  // The token signs in as the person, and only reads.
  expect(await status(account.base, '/v1/me', secret)).toBe(200);
  const row = page.getByRole('table', { name: 'API tokens' }).getByRole('row').filter({ hasText: 'Nightly script' });
  await expect(row).toContainText(`dvt_…${secret.slice(-4)}`);
  await expect(row).toContainText('Only read');
  await expect(row).toContainText('never');
  await expect(page.getByRole('heading', { level: 1, name: /^API and MCP/ })).toHaveText('API and MCP1');
  await expect(page.getByText(secret)).toHaveCount(0);

  await row.getByRole('button', { name: 'More for Nightly script' }).click();
  await page.getByRole('menuitem', { name: 'Remove' }).click();
  const remove = page.getByRole('dialog', { name: 'Remove Nightly script?' });
  await expect(remove.getByText('Whatever uses it is refused from now on. Make another to take its place.')).toBeVisible();
  await remove.getByRole('button', { name: 'Remove' }).click();
  await expect(page.getByText('No tokens yet. Make one for your agent’s MCP server, a script or the SDK.')).toBeVisible();
  expect(await status(account.base, '/v1/me', secret)).toBe(401);
});

test('an email notice kind is switched off on the server at once', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  await openSettings(page, account, 'notifications');
  const approvals = page.getByRole('switch', { name: 'Approvals by email' });
  await expect(approvals).toHaveAttribute('aria-checked', 'true');
  await approvals.click();
  await expect(approvals).toHaveAttribute('aria-checked', 'false');
  await expect
    .poll(async () => {
      const res = await fetch(`${account.base}/v1/me/notices`, { headers: { Authorization: `Bearer ${account.token}` } });
      return ((await res.json()) as { email: string[] }).email;
    })
    .not.toContain('approvals');
  await page.reload();
  await expect(page.getByRole('switch', { name: 'Approvals by email' })).toHaveAttribute('aria-checked', 'false');
  await expect(page.getByRole('switch', { name: 'Questions by email' })).toHaveAttribute('aria-checked', 'true');
});

test('the look is chosen on the Appearance page, and hold to approve is turned off on the server', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  await openSettings(page, account, 'appearance');
  await page.getByRole('radio', { name: 'Frost' }).click();
  await expect(page.locator('html')).toHaveAttribute('data-look', 'frost');
  expect(await page.evaluate(() => localStorage.getItem('dovrel.look'))).toBe('frost');
  await page.getByRole('radio', { name: 'Dusk' }).click();
  await expect(page.locator('html')).toHaveAttribute('data-look', 'dusk');
  await expect(page.getByRole('radio', { name: 'Dusk' })).toHaveAttribute('aria-checked', 'true');

  const hold = page.getByRole('switch', { name: 'Hold to approve' });
  await expect(hold).toHaveAttribute('aria-checked', 'true');
  await hold.click();
  await expect(page.getByText('A press approves now')).toBeVisible();
  await expect(hold).toHaveAttribute('aria-checked', 'false');
  expect((await me(account)).hold_to_approve).toBe(false);
});

test('an email change is proved with the mailed code and then waits for its link', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  await openSettings(page, account, 'profile');
  await page.getByRole('button', { name: 'Change email' }).click();
  const dialog = page.getByRole('dialog', { name: 'Change your email' });
  await expect(dialog.getByText(`We sent a code to ${account.email}. Asked so a sign-in left open cannot do this.`)).toBeVisible();
  const code = await newestCode(account);
  const next = `moved-${account.email}`;
  await dialog.getByLabel('New email').fill(next);
  await dialog.getByLabel('Code from the email').fill(code);
  await dialog.getByRole('button', { name: 'Send the link' }).click();
  await expect(page.getByText('We sent a link to ' + next)).toBeVisible();
  await expect(page.getByText('Your email changes when you open it. Until then you sign in as before.')).toBeVisible();
  await expect(dialog).toBeHidden();
  await expect(page.getByText(`Waiting for ${next} to be confirmed.`)).toBeVisible();
  expect((await me(account)).email_waiting).toEqual({ email: next });
});

test('a passkey is added from the page, listed as this one, and removed', async ({ page }) => {
  const account = await makeAccount(serverUrl());
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('WebAuthn.enable');
  await cdp.send('WebAuthn.addVirtualAuthenticator', {
    options: { protocol: 'ctap2', transport: 'internal', hasResidentKey: true, hasUserVerification: true, isUserVerified: true },
  });
  await openSettings(page, account, 'passkeys', true);
  await expect(page.getByText('No passkeys yet. You need one to approve Prod secrets.')).toBeVisible();
  await expect(page.getByText('Nothing yet. Each time a passkey of yours is added or answers, it is listed here.')).toBeVisible();

  await page.getByRole('button', { name: 'Add a passkey' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add a passkey' });
  await expect(dialog.getByText(/We sent a code to/)).toBeVisible();
  await dialog.getByLabel(/Code from the email/).fill(await newestCode(account));
  await dialog.getByRole('button', { name: 'Add a passkey' }).click();
  await expect(page.getByText('Passkey added')).toBeVisible();
  await expect(page.getByText('It answers at this address from now on.')).toBeVisible();

  const table = page.getByRole('table', { name: 'Your passkeys' });
  const row = table.getByRole('row').nth(1);
  await expect(row).toContainText('this one');
  await expect(row).toContainText('Not used yet');
  await expect(page.getByRole('heading', { level: 1, name: /^Passkeys/ })).toHaveText('Passkeys1');
  const name = (await row.locator('.acct-name').textContent()) ?? '';
  await expect(page.getByRole('region', { name: 'Recent use' })).toContainText('Added ' + name);

  await row.getByRole('button', { name: 'Remove' }).click();
  const remove = page.getByRole('dialog', { name: `Remove ${name}?` });
  await expect(
    remove.getByText('It stops answering for you at once. It is your only passkey. You will not be able to approve Prod secrets until you add one.'),
  ).toBeVisible();
  await remove.getByRole('button', { name: 'Remove passkey' }).click();
  await expect(page.getByText('No passkeys yet. You need one to approve Prod secrets.')).toBeVisible();
});
