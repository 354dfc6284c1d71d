import { expect, test, type Page } from '@playwright/test';
import { api, startServer } from './support/devserver.ts';
import { DEMO_EMAIL, freshEmail, mailCount, newAccount, newestMail } from './support/signin.ts';

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

async function askForCode(page: Page, email: string): Promise<number> {
  const before = await mailCount(email);
  await page.getByLabel('Email').fill(email);
  await page.getByRole('button', { name: 'Continue with email' }).click();
  await expect(page.getByRole('heading', { name: 'Check your email' })).toBeVisible();
  await expect(page.getByText(`We sent a link and a code to ${email}. Open the link, or type the code here.`)).toBeVisible();
  return before;
}

test('a new person signs up with the emailed code and is asked for a name', async ({ page }) => {
  const email = freshEmail('new');
  await page.goto('/sign-in');
  await expect(page.getByRole('heading', { name: 'Sign in, or make an account.' })).toBeVisible();
  await expect(page.getByText('The same link makes your account.')).toBeVisible();
  const before = await askForCode(page, email);
  const mail = await newestMail(email, before);
  await page.getByLabel('Code').pressSequentially(mail.code!);

  await expect(page.getByRole('heading', { name: 'What should we call you?' })).toBeVisible();
  await expect(page).toHaveTitle('Your name · Dovrel Dore');
  const save = page.getByRole('button', { name: 'Continue' });
  await expect(save).toBeDisabled();
  await page.getByLabel('Your name').fill('  Ada Lovelace ');
  await save.click();
  await expect(page.getByRole('heading', { name: 'What should we call you?' })).toBeHidden();
  expect(await page.evaluate(() => sessionStorage.getItem('dovrel.ask-name'))).toBeNull();

  const token = await stored(page, 'dovrel.token');
  const me = await api('GET', '/v1/me', { token: token! });
  expect(me.user.display_name).toBe('Ada Lovelace');
});

test('a wrong code clears the cells; a new code is sent again; one typed with a letter among the digits signs in', async ({ page }) => {
  const account = await newAccount('code');
  await page.goto('/sign-in');
  const before = await askForCode(page, account.email);
  const code = (await newestMail(account.email, before)).code!;
  const wrong = code === '000000' ? '111111' : '000000';

  const field = page.getByLabel('Code');
  await field.pressSequentially(wrong);
  await expect(page.getByRole('alert')).toContainText('That code is not right');
  await expect(field).toHaveValue('');
  await expect(field).toBeFocused();

  const sent = await mailCount(account.email);
  await page.getByRole('button', { name: 'Send again' }).click();
  await expect(page.getByRole('button', { name: 'Sent again' })).toBeVisible();
  const again = (await newestMail(account.email, sent)).code!;
  expect(again).not.toBe(code);

  await field.pressSequentially(again.slice(0, 3) + 'x' + again.slice(3));
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}`));
  expect(await stored(page, 'dovrel.token')).toBeTruthy();
});

test('a server that sends no email signs in with a password', async ({ page }) => {
  const server = await startServer(['--no-email']);
  try {
    await page.goto(server.url + '/sign-in');
    await expect(page.getByRole('heading', { name: 'Sign in, or make an account.' })).toBeVisible();
    await expect(page.getByText('Your email first, then your password.')).toBeVisible();
    await expect(
      page.getByText('This server sends no email, so it signs in with a password. Its admin can set up email to use links instead.'),
    ).toBeVisible();

    await page.getByLabel('Email').fill('not-an-address');
    await page.getByRole('button', { name: 'Continue with email' }).click();
    await expect(page.getByRole('alert')).toHaveText('Enter an email address, like ada@example.com.');

    await page.getByLabel('Email').fill(DEMO_EMAIL);
    await page.getByRole('button', { name: 'Continue with email' }).click();
    await expect(page.getByRole('heading', { name: 'Sign in to your workspace' })).toBeVisible();
    const password = page.getByLabel('Password', { exact: true });
    await password.fill('not-the-password');
    await page.getByRole('button', { name: 'Show the password' }).click();
    await expect(password).toHaveAttribute('type', 'text');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page.getByRole('alert')).toHaveText('That email and password do not match.');

    await password.fill(process.env.DOVREL_DEMO_PASSWORD || 'dore-demo-2026');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect(page).toHaveURL(/\/w\//);
    expect(await mailCount(DEMO_EMAIL, server.url)).toBe(0);
  } finally {
    await server.stop();
  }
});

test('a spent link shows as a state, not an error', async ({ page }) => {
  const email = freshEmail('spent');
  await api('POST', '/v1/auth/email', { body: { email } });
  const link = (await newestMail(email)).link!;
  const token = new URL(link).searchParams.get('link')!;
  await api('POST', '/v1/auth/link', { body: { token, password: null } });

  await page.goto(`/sign-in?link=${encodeURIComponent(token)}`);
  await expect(page.getByRole('heading', { name: 'This link no longer works' })).toBeVisible();
  await expect(page.getByText('It was used already, or it ran out. A link works for 15 minutes, once. Ask for a new one.')).toBeVisible();
  await expect(page.getByRole('alert')).toHaveCount(0);
  await expect(page).toHaveURL(/\/sign-in$/);

  await page.getByLabel('Email').fill(email);
  await page.getByRole('button', { name: 'Email me a new link' }).click();
  await expect(page.getByRole('heading', { name: 'Check your email' })).toBeVisible();
});

test('a signed-in person opening a spent link sees that it no longer works, then goes on into the app', async ({ page }) => {
  const account = await newAccount('spent-in');
  const email = freshEmail('spent-link');
  await api('POST', '/v1/auth/email', { body: { email } });
  const token = new URL((await newestMail(email)).link!).searchParams.get('link')!;
  await api('POST', '/v1/auth/link', { body: { token, password: null } });

  await page.goto('/sign-in');
  await page.evaluate((t) => localStorage.setItem('dovrel.token', t), account.token);
  await page.goto(`/sign-in?link=${encodeURIComponent(token)}`);
  await expect(page.getByRole('heading', { name: 'This link no longer works' })).toBeVisible();
  await expect(page).toHaveURL(/\/sign-in$/);
  // It stays: nothing moves the signed-in person on by itself.
  await page.waitForTimeout(500);
  await expect(page.getByRole('heading', { name: 'This link no longer works' })).toBeVisible();
  expect(await stored(page, 'dovrel.token')).toBe(account.token);

  await page.goto('/');
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}`));
});

test('a confirmation link shows the confirmed card, and its button opens the app signed in', async ({ page }) => {
  const email = freshEmail('verify');
  await api('POST', '/v1/auth/sign-up', {
    body: { email, password: 'long-enough-pw', display_name: 'Vera', workspace_name: null, invite_token: null },
  });
  const link = (await newestMail(email)).link!;
  await page.goto(new URL(link).pathname + new URL(link).search);
  await expect(page.getByRole('heading', { name: 'Your email is confirmed' })).toBeVisible();
  await expect(page.getByText(`${email} is yours. Invites to it join you as soon as they are sent.`)).toBeVisible();
  expect(await stored(page, 'dovrel.token')).toBeTruthy();
  await page.getByRole('button', { name: 'Continue' }).click();
  await expect(page).not.toHaveURL(/\/sign-in/);
  await expect(page.getByRole('heading', { name: 'Your email is confirmed' })).toBeHidden();
});

test('an invite opens the invite step; joining asks for a name and opens the workspace', async ({ page }) => {
  const admin = await newAccount('inviter');
  const email = freshEmail('invited');
  await api('POST', `/v1/workspaces/${admin.workspaceId}/members`, {
    token: admin.token,
    body: { email, role: 'member', project_id: null },
  });
  const link = new URL((await newestMail(email)).link!);
  await page.goto(link.pathname + link.search);
  await expect(page.getByText('Test inviter invited you')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Join Team inviter.' })).toBeVisible();
  await expect(
    page.getByText('You will see the projects of Team inviter open to its people as soon as you are in. Your own sessions stay yours.'),
  ).toBeVisible();
  await expect(page.getByText(`The invite is for ${email}. It works once, until Test or an admin withdraws it.`)).toBeVisible();
  await expect(page.getByLabel('Email')).toHaveValue(email);
  await expect(page.getByLabel('Email')).toHaveAttribute('readonly', '');
  await page.getByRole('button', { name: 'Join with this email' }).click();

  await expect(page.getByRole('heading', { name: 'What should we call you?' })).toBeVisible();
  await page.getByLabel('Your name').fill('Ivy Newman');
  await page.getByRole('button', { name: 'Continue' }).click();
  await expect(page).toHaveURL(new RegExp(`/w/${admin.slug}`));
});

test('a refused token during a signed-in session returns to /sign-in and keeps the workspace', async ({ page }) => {
  const account = await newAccount('401');
  await page.goto('/sign-in');
  await page.evaluate(({ token, slug, workspaceId }) => {
    localStorage.setItem('dovrel.token', token);
    localStorage.setItem('dovrel.workspace', slug);
    // The project list rather than the first run, whose machine step reads the server every few
    // seconds and would meet the refused token before the page below asks.
    localStorage.setItem(`dovrel.first-run-skipped.${workspaceId}`, '1');
  }, account);
  await page.goto('/');
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/projects`));

  await api('POST', '/v1/auth/sign-out', { token: account.token });
  await page.evaluate((slug) => {
    history.pushState(null, '', `/w/${slug}/settings/passkeys`);
    dispatchEvent(new PopStateEvent('popstate'));
  }, account.slug);

  await expect(page).toHaveURL(/\/sign-in$/);
  await expect(page.getByRole('heading', { name: 'Sign in, or make an account.' })).toBeVisible();
  expect(await stored(page, 'dovrel.token')).toBeNull();
  expect(await stored(page, 'dovrel.workspace')).toBe(account.slug);
});

test('an unreachable server at start: loading, then signed out with the token kept and the down message', async ({ page }) => {
  const down = 'http://127.0.0.1:9';
  // The server refuses once the loading screen has been seen: `me` is asked before the main code
  // has loaded, so a refusal on a timer could come before anything is drawn.
  let refuse = () => {};
  const refused = new Promise<void>((resolve) => (refuse = resolve));
  await page.route(`${down}/**`, async (route) => {
    await refused;
    await route.abort('connectionrefused');
  });
  await page.addInitScript((server) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('dovrel.token', 'kept-token');
    localStorage.setItem('dovrel.server', server);
  }, down);
  await page.goto('/w/somewhere/inbox');
  await expect(page.getByText('Opening Dovrel Dore')).toBeVisible();
  refuse();
  await expect(page).toHaveURL(/\/sign-in$/);
  await expect(page.getByText('Could not reach the server. Check that it is running and try again.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Continue with email' })).toBeDisabled();
  expect(await stored(page, 'dovrel.token')).toBe('kept-token');
});

test('the browser-connect address opened while signed out is opened again after sign-in', async ({ page }) => {
  const account = await newAccount('connect');
  await page.goto('/connect?code=AB%2012');
  await expect(page).toHaveURL(/\/sign-in$/);
  const before = await askForCode(page, account.email);
  await page.getByLabel('Code').fill((await newestMail(account.email, before)).code!);
  await expect(page).toHaveURL(/\/connect\?code=AB%2012$/);
  expect(await page.evaluate(() => sessionStorage.getItem('dovrel.after-sign-in'))).toBeNull();
});

test('an OAuth error in the fragment is shown and the fragment leaves the address', async ({ page }) => {
  await page.goto('/sign-in#dovrel_oauth_error=The%20provider%20said%20no.');
  await expect(page.getByRole('alert')).toHaveText('The provider said no.');
  expect(await page.evaluate(() => location.hash)).toBe('');
  await expect(page).toHaveURL(/\/sign-in$/);
});
