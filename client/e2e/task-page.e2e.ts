// A task's page in Chromium against a real development server and runner: the reader claims a task,
// blocks it on a teammate who answers from their own browser, comments, and starts a session on it
// that then shows on the task's Sessions tab.
import { expect, test, type Browser, type Page } from '@playwright/test';
import { callAs, inBothLooks, makeAccount, makeProject, openAs, type Account } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});



async function asTeammate(browser: Browser, account: Account, address: string): Promise<Page> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await openAs(page, account, address);
  return page;
}

test('claim, block on a teammate who answers, comment, and start a session that shows on the Sessions tab', async ({ page, browser }) => {
  test.setTimeout(150_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const tess = await makeAccount(base, 'Tess Marlow');
  const bob = await makeAccount(base, 'Bob Okafor');
  const project = await makeProject(tess, 'MAIL', 'Mailer');
  const me = await callAs<{ workspaces: { id: string }[] }>(tess, 'GET', '/v1/me');
  await callAs(tess, 'POST', `/v1/workspaces/${me.workspaces[0].id}/members`, { email: bob.email, role: 'member', project_id: project.id });
  await callAs(tess, 'POST', `/v1/projects/${project.id}/tasks`, {
    title: 'Move the mailer to the new relay',
    description: 'Send through the new relay.\n\n- [ ] Switch the address',
    assignee_id: null,
    needs: [],
    labels: [],
    due_on: null,
    kind: 'task',
    files: [],
  });
  const address = `/w/${tess.slug}/p/MAIL/tasks/1`;

  await openAs(page, tess, address);
  await expect(page.getByRole('heading', { name: 'Move the mailer to the new relay' })).toBeVisible();
  const aside = page.getByRole('complementary', { name: 'About the task' });
  await expect(aside.getByText('Anyone', { exact: true })).toBeVisible();

  // Claiming moves it only once the server says so.
  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: 'Claim it' }).click();
  await expect(aside.getByText('Claimed by')).toBeVisible();
  await expect(page.getByText(/You claimed it, on a \d+ minute lease/)).toBeVisible();
  await expect(aside.getByText(/^lease \d+m$/)).toBeVisible();

  // Blocking asks the first teammate by default, and both fields are needed.
  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: 'Block on a person' }).click();
  const block = page.getByRole('dialog', { name: 'Block MAIL-1 on a person' });
  await expect(block.getByRole('radio', { name: /Bob Okafor/ })).toBeChecked();
  await expect(block.getByRole('button', { name: 'Block' })).toBeDisabled();
  await block.getByLabel('What do you need from them?').fill('Keep the old relay for a week, or switch it off?');
  await block.getByRole('button', { name: 'Block' }).click();
  await expect(block).toBeHidden();
  const box = page.getByRole('region', { name: 'Waiting for Bob Okafor' });
  await expect(box).toContainText('you asked');
  await expect(box).toContainText('Keep the old relay for a week, or switch it off?');
  await expect(box).toContainText('Tess gets it back with a fresh lease.');
  await expect(box.getByRole('button', { name: 'Unblock' })).toBeVisible();
  await inBothLooks(page, 'task-blocked');

  // Bob answers from his own browser.
  const them = await asTeammate(browser, bob, address);
  const theirBox = them.getByRole('region', { name: 'Waiting for your answer' });
  await expect(theirBox).toContainText('Tess asked');
  await theirBox.getByRole('button', { name: 'Answer and unblock' }).click();
  const answer = them.getByRole('dialog', { name: 'Answer and unblock MAIL-1' });
  await expect(answer.getByText('Tess Marlow asked')).toBeVisible();
  await answer.getByLabel('Your answer').fill('Keep it for a week.');
  await answer.getByRole('button', { name: 'Unblock' }).click();
  await expect(answer).toBeHidden();
  await them.context().close();

  // Tess's page follows the server's event: hers again with a fresh lease, the answer in the history.
  await expect(page.getByText('Bob Okafor answered: Keep it for a week.')).toBeVisible();
  await expect(box).toBeHidden();
  await expect(aside.getByText('Claimed by')).toBeVisible();

  // A comment replies to the task's thread and shows in the timeline.
  await page.getByRole('textbox', { name: 'Comment' }).fill('Thanks @Bob, switching next Monday.');
  await page.getByRole('button', { name: 'Comment', exact: true }).click();
  await expect(page.locator('.tl-message', { hasText: 'Thanks @Bob, switching next Monday.' })).toContainText('You');
  await expect(page.getByRole('textbox', { name: 'Comment' })).toHaveValue('');

  // Dore on it, on the reader's own machine: the session opens, and the task lists it.
  runner = await startRunner({ email: tess.email, name: 'Tess laptop', paceMs: 20 });
  const start = aside.getByRole('button', { name: 'Start' });
  await expect(start).not.toHaveAttribute('aria-disabled', 'true', { timeout: 20_000 });
  await expect(aside.getByText('It starts on the task’s branch')).toBeVisible();
  await start.click();
  await expect(page).toHaveURL(/\/p\/MAIL\/sessions\/[^/]+$/, { timeout: 20_000 });
  await page.goto(base + address);
  await page.getByRole('tab', { name: /Sessions/ }).click();
  const sessions = page.getByRole('region', { name: 'Sessions on MAIL-1' });
  await expect(sessions.getByRole('listitem')).toHaveCount(1);
  await expect(page.getByRole('tab', { name: /Sessions/ })).toContainText('1');
  await inBothLooks(page, 'task-sessions');
});
