// Making a task in Chromium against the development server: a picture goes up with the description,
// a label is made on the way, and the task the server keeps has both.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function pictureBytes(page: Page): Promise<Buffer> {
  const url = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 160;
    c.height = 90;
    const g = c.getContext('2d')!;
    g.fillStyle = '#4f8fe0';
    g.fillRect(0, 0, 160, 90);
    g.fillStyle = '#ffffff';
    g.fillRect(24, 20, 50, 50);
    return c.toDataURL('image/png');
  });
  return Buffer.from(url.split(',')[1], 'base64');
}

for (const look of ['dusk', 'frost'] as const) {
  test(`a task made with a picture and a new label keeps both (${look})`, async ({ page }) => {
    test.setTimeout(60_000);
    const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Nora Quill');
    const project = await makeProject(account, 'SHOP', 'Storefront');
    await page.goto(`${account.base}/sign-in`);
    await page.evaluate(
      ([token, chosen]) => {
        localStorage.setItem('dovrel.token', token);
        localStorage.setItem('dovrel.look', chosen);
      },
      [account.token, look],
    );
    await page.goto(`${account.base}/w/${account.slug}/p/SHOP/home`);
    await expect(page.getByRole('heading', { name: 'Storefront' }).first()).toBeVisible();

    // "C" anywhere in the project opens the dialog.
    await page.locator('body').press('c');
    const dialog = page.getByRole('dialog', { name: 'New task' });
    await expect(dialog.getByText('SHOP-1')).toBeVisible();
    await expect(dialog.getByRole('button', { name: 'Create task' })).toHaveAttribute('data-tip', 'Write a title first');
    await dialog.getByRole('textbox', { name: 'Title' }).fill('Show the basket total');
    await dialog.getByRole('textbox', { name: 'Title' }).press('Enter');
    await expect(dialog.getByRole('textbox', { name: 'Description' })).toBeFocused();
    await page.keyboard.type('The total is missing on small screens.\n\n');

    await dialog.locator('input[type=file][accept]').setInputFiles({ name: 'basket.png', mimeType: 'image/png', buffer: await pictureBytes(page) });
    const description = dialog.getByRole('textbox', { name: 'Description' });
    await expect(description).toHaveValue(/!\[basket\.png\]\(dovrel-file:[0-9a-f-]{36}\)/);
    await expect(dialog.getByText(/^in the description · \d+ B$/)).toBeVisible();
    await dialog.getByRole('button', { name: 'Half the width' }).click();
    await expect(description).toHaveValue(/dovrel-file:[0-9a-f-]{36} "\d+"\)/);

    await dialog.getByRole('button', { name: 'Labels' }).click();
    const find = page.getByRole('textbox', { name: 'Find or make a label' });
    await find.fill('mobile');
    await find.press('Enter');
    await find.press('Escape');
    await expect(dialog.getByRole('button', { name: 'mobile' })).toBeVisible();

    await dialog.getByRole('tab', { name: 'Preview' }).click();
    const preview = dialog.getByRole('tabpanel', { name: 'Preview' });
    const shown = preview.getByRole('img', { name: 'basket.png' });
    await expect(shown).toBeVisible();
    await expect.poll(() => shown.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(160);
    await page.screenshot({ path: `test-results/task-new-${look}.png` });

    await page.keyboard.press('Control+Enter');
    await expect(dialog).toBeHidden();
    await expect(page.getByText('Task created')).toBeVisible();
    await expect(page.getByText('SHOP-1 in Storefront')).toBeVisible();

    const detail = await callAs<{ task: { title: string; description: string; labels: { name: string }[] }; files: { id: string; name: string }[] }>(
      account,
      'GET',
      `/v1/projects/${project.id}/tasks/1`,
    );
    expect(detail.task.title).toBe('Show the basket total');
    expect(detail.task.labels.map((l) => l.name)).toEqual(['mobile']);
    expect(detail.files.map((f) => f.name)).toEqual(['basket.png']);
    expect(detail.task.description).toContain(`![basket.png](dovrel-file:${detail.files[0].id} "`);

    // "Open" in the toast shows the task page with the picture and the label.
    await page.getByRole('button', { name: 'Open' }).click();
    await expect(page).toHaveURL(new RegExp(`/w/${account.slug}/p/SHOP/tasks/1$`));
    await expect(page.getByRole('heading', { name: 'Show the basket total' })).toBeVisible();
    const onPage = page.getByRole('img', { name: 'basket.png' });
    await expect(onPage).toBeVisible();
    await expect.poll(() => onPage.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(160);
    await expect(page.getByText('mobile').first()).toBeVisible();
    await page.screenshot({ path: `test-results/task-new-page-${look}.png` });
  });
}

test('the agent drafts the description on a real runner; asked again it writes another, and it is kept', async ({ page }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Ivo Brandt');
  const project = await makeProject(account, 'SHOP', 'Storefront');
  runner = await startRunner({ email: account.email, name: 'Ivo laptop', paceMs: 20 });
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/SHOP/home`);
  await expect(page.getByRole('heading', { name: 'Storefront' }).first()).toBeVisible();
  await page.locator('body').press('c');
  const dialog = page.getByRole('dialog', { name: 'New task' });
  const draft = dialog.getByRole('button', { name: 'Draft with your agent' });
  await expect(draft).toHaveAttribute('data-tip', 'Write a title first');
  await dialog.getByRole('textbox', { name: 'Title' }).fill('Speed up the checkout page');
  await expect(draft).toHaveAttribute('aria-disabled', 'false', { timeout: 15_000 });
  await draft.click();

  const panel = dialog.getByRole('region', { name: "Your agent's draft" });
  await expect(panel.getByText('wrote this from the title')).toBeVisible({ timeout: 20_000 });
  await expect(panel.getByRole('heading', { name: 'What done looks like' })).toBeVisible();
  await expect(panel.getByText(/^took \d+s$/)).toBeVisible();
  const first = await panel.locator('.tn-answer').innerText();
  await page.screenshot({ path: 'test-results/task-new-agent.png' });

  await panel.getByRole('button', { name: 'Try again' }).click();
  // While it writes again there is no answer to read: wait for the new one.
  await expect.poll(() => panel.locator('.tn-answer').innerText({ timeout: 1000 }).catch(() => first), { timeout: 20_000 }).not.toBe(first);
  await expect(panel.getByText('wrote this from the title')).toBeVisible({ timeout: 20_000 });
  await panel.getByRole('button', { name: 'Keep' }).click();
  await expect(panel).toBeHidden();
  const description = dialog.getByRole('textbox', { name: 'Description' });
  await expect(description).toHaveValue(/^This task is about one thing: speed up the checkout page\.[\s\S]*\n### What done looks like\n\n- \[ \] /);

  // Keeping ends the drafting session; it made no branch.
  type Listed = { sessions: { session?: { title: string; state: string; branch: string } }[] };
  const drafting = async () =>
    (await callAs<Listed>(account, 'GET', `/v1/projects/${project.id}/sessions`)).sessions.map((s) => s.session).find((s) => s?.title === 'Drafting Speed up the checkout page');
  expect(await drafting()).toMatchObject({ branch: '' });
  await expect.poll(async () => (await drafting())?.state).toBe('ended');
});
