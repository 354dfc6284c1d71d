// A session from start to continue, in Chromium against the development server and a simulated runner.
import { expect, test, type Page } from '@playwright/test';
import { callAs as call, makeAccount, makeProject, type Account } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';


async function withProject(account: Account): Promise<string> {
  return (await makeProject(account)).key;
}

async function signIn(page: Page, account: Account, address: string): Promise<void> {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(account.base + address);
}

/** The approve button is held for a second, as a person would. */
async function hold(page: Page, name: string): Promise<void> {
  const button = page.getByRole('button', { name, exact: true });
  await button.hover();
  await page.mouse.down();
  await page.waitForTimeout(1300);
  await page.mouse.up();
}

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

test('a session starts on a prompt without a task, asks, queues, pauses offline, and is renamed, ended and continued', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Tess Marlow');
  const key = await withProject(account);
  runner = await startRunner({ email: account.email, name: 'Tess laptop', paceMs: 40 });

  await signIn(page, account, `/w/${account.slug}/p/${key}/sessions`);
  await expect(page.getByText('No sessions in this project yet')).toBeVisible();
  // Beside the tabs ("All sessions 0", ...) no count of nothing stands alone.
  await expect(page.locator('.slist-top')).toHaveText(/^All sessions 0.*From the browser 0$/);
  await page.getByRole('button', { name: 'New session' }).first().click();
  await expect(page.getByRole('heading', { name: 'What should we build?' })).toBeVisible();
  const start = page.getByRole('button', { name: 'Start the session' });
  await expect(start).toBeDisabled();
  await page.getByRole('textbox', { name: 'What should we build?' }).fill('Make the checkout faster on phones');
  await start.click();

  // The steps arrive, then the agent asks before it edits.
  await expect(page).toHaveURL(/\/sessions\/s_/);
  await expect(page.getByText('Make the checkout faster on phones', { exact: false }).first()).toBeVisible();
  await expect(page.getByRole('button', { name: /^Read README\.md/ })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText('Edit README.md', { exact: true })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText('Waiting on you').first()).toBeVisible();
  await expect(page.getByRole('region', { name: 'Checklist' })).toContainText('Make the change');

  // While it waits on an answer, Enter puts the message in the queue; it goes once the session is idle.
  const box = page.getByRole('textbox', { name: 'Message' });
  await box.fill('Also look at the cart');
  await box.press('Enter');
  await expect(page.getByRole('status', { name: 'Queued' })).toContainText('Also look at the cart');
  await expect(box).toHaveValue('');
  await expect(page.locator('.bubble', { hasText: 'Also look at the cart' })).toHaveCount(0);
  await hold(page, 'Allow');
  await expect(page.getByText('You allowed it', { exact: false }).first()).toBeVisible({ timeout: 15_000 });

  // The turn ends with changes and a full checklist; the queued message goes by itself.
  await expect(page.getByRole('region', { name: 'Checklist' })).toContainText('3 of 3', { timeout: 30_000 });
  await expect(page.locator('.bubble', { hasText: 'Also look at the cart' })).toBeVisible({ timeout: 30_000 });
  await expect(page.getByRole('status', { name: 'Queued' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Session menu' }).click();
  await expect(page.getByRole('menuitem', { name: /Review the changes/ })).toBeEnabled();
  await page.keyboard.press('Escape');
  await expect(page.locator('.toolbar .pill')).toHaveText('Idle', { timeout: 30_000 });

  // The runner stops: the session pauses; it starts again: the session comes back.
  await runner.stop();
  await expect(page.locator('.toolbar .pill')).toHaveText('Machine offline', { timeout: 15_000 });
  await expect(page.getByText('Tess laptop is offline. The session is paused', { exact: false })).toBeVisible();
  await expect(box).toHaveAttribute('placeholder', 'The machine is offline');
  await runner.start();
  await expect(page.locator('.toolbar .pill')).toHaveText('Idle', { timeout: 15_000 });

  // "@" and a word lists the session's files; Enter attaches the first and takes the word out.
  await box.fill('Read @READ');
  await expect(page.getByRole('listbox', { name: 'Suggestions' })).toContainText('Files in storefront');
  await expect(page.getByRole('option', { name: /README\.md/ })).toBeVisible();
  await box.press('Enter');
  await expect(page.locator('.box-chips')).toContainText('README.md');
  await expect(box).toHaveValue('Read ');
  await box.fill('');

  // Rename with F2, blanks collapsed.
  await page.locator('body').click({ position: { x: 5, y: 400 } });
  await page.keyboard.press('F2');
  const name = page.getByRole('textbox', { name: 'Session name' });
  await name.fill('Faster   checkout');
  await name.press('Enter');
  await expect(page.locator('.toolbar-title')).toHaveText('Faster checkout');

  // Who can open it: the whole project, then back to only the owner.
  await page.getByRole('button', { name: 'Only you' }).click();
  const audience = page.getByRole('dialog', { name: 'Who can open this session' });
  await expect(audience.getByRole('menuitemradio', { name: /Whole project/ })).toContainText('Everyone in Storefront');
  await audience.getByRole('menuitemradio', { name: /Whole project/ }).click();
  await expect(audience).toContainText('Everyone in Storefront can open this session and read all of it, and so can people who join later.');
  await page.keyboard.press('Escape');
  await expect(page.getByRole('button', { name: 'Whole project' })).toBeVisible();

  // End, then continue in a new session.
  await page.getByRole('button', { name: 'Session menu' }).click();
  await page.getByRole('menuitem', { name: 'End session' }).click();
  const dialog = page.getByRole('dialog', { name: 'End this session?' });
  await dialog.getByRole('button', { name: 'End session' }).click();
  await expect(page.getByText('This session has ended.')).toBeVisible();
  const first = page.url();
  await page.getByRole('button', { name: 'Continue in a new session' }).click();
  await expect(page).not.toHaveURL(first);
  await expect(page).toHaveURL(/\/sessions\/s_/);
  await expect(page.getByText('when you pressed Continue', { exact: false })).toBeVisible({ timeout: 15_000 });
});

test('what is written is saved as a template, renamed, and fills the box again', async ({ page }) => {
  test.setTimeout(60_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Ines Vale');
  const key = await withProject(account);
  runner = await startRunner({ email: account.email, name: 'Ines laptop', paceMs: 40 });
  await signIn(page, account, `/w/${account.slug}/p/${key}/sessions/new`);
  const box = page.getByRole('textbox', { name: 'What should we build?' });
  await box.fill('Check every price on the cart page');
  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: 'Save what is written as a template' }).click();
  await expect(page.getByText('Saved the template', { exact: false })).toBeVisible();

  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: 'Clear the box' }).click();
  await expect(box).toHaveValue('');

  await page.getByRole('button', { name: 'Templates' }).click();
  const menu = page.getByRole('dialog', { name: 'Templates' });
  await menu.getByRole('button', { name: /^More for / }).click();
  await menu.getByRole('button', { name: 'Edit name and words' }).click();
  const edit = page.getByRole('dialog', { name: 'Edit template' });
  const save = edit.getByRole('button', { name: 'Save' });
  await expect(save).toBeDisabled();
  await edit.getByRole('textbox', { name: 'Name' }).fill('Price check');
  await save.click();
  await expect(page.getByText('Template saved')).toBeVisible();
  await expect(menu.getByRole('menuitem', { name: /Price check/ })).toBeVisible();
  await menu.getByRole('menuitem', { name: /Price check/ }).click();
  await expect(box).toHaveValue('Check every price on the cart page');
});

test('a turn cut off by its machine going away picks up where it stopped, with nothing left running', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Ida Roth');
  const key = await withProject(account);
  runner = await startRunner({ email: account.email, name: 'Ida laptop', paceMs: 40 });
  // A second machine adds the machine pill to the box's tools.
  const other = await startRunner({ email: account.email, name: 'Ida desktop' });
  await page.setViewportSize({ width: 1600, height: 900 });
  await signIn(page, account, `/w/${account.slug}/p/${key}/sessions/new`);
  await page.getByRole('textbox', { name: 'What should we build?' }).fill('Make the checkout faster on phones');
  // The start button keeps to the row of the box's tools, however the pills wrap.
  const start = page.getByRole('button', { name: 'Start the session' });
  await expect(page.getByRole('button', { name: 'Machine' })).toBeVisible();
  await expect(start).toBeEnabled();
  const attach = (await page.getByRole('button', { name: 'Attach' }).boundingBox())!;
  const startBox = (await start.boundingBox())!;
  expect(Math.abs(startBox.y + startBox.height / 2 - (attach.y + attach.height / 2))).toBeLessThan(attach.height / 2);
  await other.remove();
  if ((await page.getByRole('button', { name: 'Machine' }).textContent()) !== 'Ida laptop') {
    await page.getByRole('button', { name: 'Machine' }).click();
    await page.getByRole('menuitem', { name: /Ida laptop/ }).or(page.getByRole('option', { name: /Ida laptop/ })).first().click();
  }
  await expect(page.getByRole('button', { name: 'Machine' })).toHaveText('Ida laptop');
  await start.click();

  // While it waits on its owner the steps still read "so far"; a plain click on Allow says to hold it.
  await expect(page.getByText('Edit README.md', { exact: true })).toBeVisible({ timeout: 20_000 });
  await expect(page.locator('.toolbar .pill')).toHaveText('Waiting on you');
  await expect(page.getByText(/^\d+ steps? so far/)).toBeVisible();
  await page.getByRole('button', { name: 'Allow', exact: true }).click();
  await expect(page.getByRole('button', { name: 'Hold to approve', exact: true })).toBeVisible();
  await expect(page.getByText('You allowed it', { exact: false })).toHaveCount(0);

  // The machine goes away in the middle of the turn, and comes back.
  await runner.stop();
  await expect(page.locator('.toolbar .pill')).toHaveText('Machine offline', { timeout: 15_000 });
  await runner.start();
  await expect(page.getByText('Ida laptop went offline in the middle of this turn. It is back, so the agent picks up where it stopped.')).toBeVisible({ timeout: 15_000 });
  await expect(page.locator('.toolbar .pill')).toHaveText('Idle', { timeout: 30_000 });
  // The cut-off step reads as not run; nothing keeps spinning; the checklist is done, each entry with its time.
  await expect(page.getByRole('button', { name: /^Edit README\.md\S*: Not answered, not run$/ })).toBeVisible();
  await expect(page.getByText('running', { exact: true })).toHaveCount(0);
  const checklist = page.getByRole('region', { name: 'Checklist' });
  await expect(checklist).toContainText('3 of 3');
  await expect(checklist.getByText('now', { exact: true })).toHaveCount(0);
  await expect(checklist.locator('time')).toHaveCount(3);

  // Removed, its machine still has a name in the start line.
  const machines = await call<{ id: string }[]>(account, 'GET', '/v1/machines');
  await call(account, 'DELETE', `/v1/machines/${machines[0].id}`);
  await expect(page.getByText('You started this session on a removed machine', { exact: false })).toBeVisible({ timeout: 15_000 });
});
