import { expect, test, type Page } from '@playwright/test';
import { devRequests, serverUrl } from './support/server.ts';
import { api } from './support/devserver.ts';
import { mailCount, newAccount, newestMail } from './support/signin.ts';

/** Chromium's virtual authenticator: a platform passkey that verifies the user. */
async function virtualAuthenticator(page: Page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('WebAuthn.enable');
  const { authenticatorId } = await cdp.send('WebAuthn.addVirtualAuthenticator', {
    options: {
      protocol: 'ctap2',
      transport: 'internal',
      hasResidentKey: true,
      hasUserVerification: true,
      isUserVerified: true,
      automaticPresenceSimulation: true,
    },
  });
  return {
    credentials: async () => (await cdp.send('WebAuthn.getCredentials', { authenticatorId })).credentials,
  };
}

// Passkeys need a domain: an IP address is not a valid relying party, so the page opens on localhost.
const localhost = () => serverUrl().replace('127.0.0.1', 'localhost');

async function openPasskeys(page: Page, account: { token: string; slug: string }) {
  await page.goto(`${localhost()}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${localhost()}/w/${account.slug}/settings/passkeys`);
  await expect(page.getByText('No passkeys yet.', { exact: false })).toBeVisible();
}

async function typeEmailedCode(page: Page, email: string, before: number) {
  const dialog = page.getByRole('dialog', { name: 'Add a passkey' });
  await expect(dialog.getByText(`We sent a code to ${email}. Asked so a sign-in left open cannot do this.`)).toBeVisible();
  const code = (await newestMail(email, before)).code!;
  await dialog.getByLabel('Code from the email').fill(`${code.slice(0, 2)}-${code.slice(2)}`);
  await expect(dialog.getByLabel('Code from the email')).toHaveValue(code);
}

test('a passkey is added with the emailed code, then approves an action through the browser', async ({ page }) => {
  const account = await newAccount('passkey');
  const authenticator = await virtualAuthenticator(page);
  await openPasskeys(page, account);

  let before = await mailCount(account.email);
  await page.getByRole('button', { name: 'Add a passkey' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add a passkey' });
  await expect(dialog.getByText('Your fingerprint, your face or your device PIN. It stays on this device.')).toBeVisible();
  await expect(dialog.getByText('Your browser asks for your fingerprint, face or PIN')).toBeVisible();
  const add = dialog.getByRole('button', { name: 'Add a passkey' });
  await expect(add).toBeDisabled();
  await typeEmailedCode(page, account.email, before);
  await add.click();

  await expect(dialog).toBeHidden();
  await expect(page.getByText('Passkey added')).toBeVisible();
  await expect(page.getByText('this one')).toBeVisible();
  const made = await authenticator.credentials();
  expect(made).toHaveLength(1);
  expect(made[0].rpId).toBe('localhost');
  const listed = await api('GET', '/v1/me/passkeys', { token: account.token });
  expect(listed.passkeys).toHaveLength(1);
  const here = await page.evaluate(() => JSON.parse(localStorage.getItem('dovrel.passkeys.here') ?? '[]'));
  expect(here).toEqual([listed.passkeys[0].id]);

  // The same authenticator again is excluded by the browser, and the words say why.
  before = await mailCount(account.email);
  await page.getByRole('button', { name: 'Add a passkey' }).click();
  await typeEmailedCode(page, account.email, before);
  await dialog.getByRole('button', { name: 'Add a passkey' }).click();
  await expect(dialog.getByRole('alert')).toHaveText('That passkey is already on your account.');
  await dialog.getByRole('button', { name: 'Close' }).click();

  // An approval: options bound to the action, the browser's answer, checked by the server.
  const outcome = await page.evaluate(async () => {
    const token = localStorage.getItem('dovrel.token')!;
    const post = (path: string, body: unknown) =>
      fetch(path, { method: 'POST', headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
    const bytes = (text: string) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
    const text = (buffer: ArrayBuffer) => btoa(String.fromCharCode(...new Uint8Array(buffer))).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const action = { type: 'approve', request_id: 'sr_e2e' };
    const options = await (await post('/v1/me/passkeys/options', { action })).json();
    const credential = (await navigator.credentials.get({
      publicKey: {
        challenge: bytes(options.challenge),
        rpId: options.rp_id,
        allowCredentials: options.credentials.map((id: string) => ({ type: 'public-key', id: bytes(id) })),
        userVerification: 'required',
        timeout: options.timeout_ms,
      },
    })) as PublicKeyCredential;
    const response = credential.response as AuthenticatorAssertionResponse;
    const passkey = {
      challenge_id: options.challenge_id,
      credential_id: text(credential.rawId),
      client_data_json: text(response.clientDataJSON),
      authenticator_data: text(response.authenticatorData),
      signature: text(response.signature),
    };
    const checked = await post('/dev/passkeys/check', { action, passkey });
    const replayed = await post('/dev/passkeys/check', { action, passkey });
    return { checked: checked.status, replayed: replayed.status };
  });
  expect(outcome).toEqual({ checked: 200, replayed: 400 });
  const used = await api('GET', '/v1/me/passkeys', { token: account.token });
  expect(used.uses.map((u: { kind: string }) => u.kind)).toEqual(['approved', 'added']);
});

test('closing the add-passkey dialog adds nothing', async ({ page }) => {
  const account = await newAccount('close');
  await virtualAuthenticator(page);
  await openPasskeys(page, account);
  await page.getByRole('button', { name: 'Add a passkey' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add a passkey' });
  await expect(dialog).toBeVisible();
  await dialog.getByRole('button', { name: 'Close' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByText('Passkey added')).toHaveCount(0);
  expect((await api('GET', '/v1/me/passkeys', { token: account.token })).passkeys).toEqual([]);
});

test('the phone approval page: opened without its code, and with a code for an ask that is not there', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.goto('/phone/approve');
  await expect(page.getByRole('heading', { name: 'Approve Prod secrets' })).toBeVisible();
  await expect(page.getByText('This page opens from the app. Go back to the app and press Approve again.')).toBeVisible();
  await expect(page.locator('html')).toHaveAttribute('data-look', 'dusk');

  const account = await newAccount('phone');
  const { code } = await api('POST', '/v1/me/handoff', { token: account.token });
  await page.goto('about:blank');
  await page.goto(`/phone/approve#code=${encodeURIComponent(code)}&request=sr_gone&back=https%3A%2F%2Fexample.com`);
  await expect(page.getByRole('alert')).toBeVisible();
  expect(await page.evaluate(() => location.href)).toMatch(/\/phone\/approve$/);
  expect(await page.evaluate(() => localStorage.getItem('dovrel.token'))).toBeNull();
  const requests = await devRequests();
  expect(requests.some((r) => r.method === 'POST' && r.path === '/v1/auth/handoff')).toBe(true);
  await expect.poll(async () => (await devRequests()).some((r) => r.method === 'POST' && r.path === '/v1/auth/sign-out')).toBe(true);
  // The code was spent by the page.
  await expect(api('POST', '/v1/auth/handoff', { body: { code } })).rejects.toThrow(/400/);
});
