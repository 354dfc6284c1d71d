// A session on a task in Chromium, on a real runner: the agent proposes a decision and drafts its
// report from the branch; the owner saves the decision, edits and posts the report, which finishes the
// task and shows on the report page, the task's handover and the project's Home.
import { expect, test, type Page } from '@playwright/test';
import { callAs, inBothLooks, makeAccount, makeProject, openAs, type Account } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});



test('a report is drafted, edited, posted, and shows on the report page, the task and the Home', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Ines Varga');
  runner = await startRunner({ email: account.email, name: 'Ines laptop', paceMs: 20 });
  const project = await makeProject(account, 'SHOP', 'Storefront');
  const task = await callAs<{ number: number }>(account, 'POST', `/v1/projects/${project.id}/tasks`, {
    title: 'Note how checkout works',
    description: null,
    assignee_id: null,
    needs: [],
    labels: [],
    due_on: null,
    kind: 'task',
    files: [],
  });
  expect(task.number).toBe(1);
  const machines = await callAs<{ id: string }[]>(account, 'GET', '/v1/machines');
  const session = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: 'Add a note on checkout to the readme, and make a decision about how the readme is laid out',
    machine_id: machines[0].id,
    agent: 'claude-code',
    folder: runner.repo,
    environment: 'dev',
    task_number: 1,
    audience: null,
    attachments: [],
  });

  await openAs(page, account, `/w/${account.slug}/p/SHOP/sessions/${session.id}`);
  // The agent asks before it edits; the owner holds to allow it.
  const allow = page.getByRole('button', { name: 'Allow', exact: true });
  await expect(allow).toBeVisible({ timeout: 30_000 });
  await allow.hover();
  await page.mouse.down();
  // Once held long enough the answer goes and the ask leaves the page.
  await expect(allow).toBeHidden({ timeout: 10_000 });
  await page.mouse.up();

  const card = page.getByRole('region', { name: 'Report to Storefront' });
  await expect(card).toBeVisible({ timeout: 30_000 });
  await expect(card).toContainText('Not posted yet');
  await expect(card).toContainText('SHOP-1 · Note how checkout works, posting finishes it');
  // The draft's figures are the branch's: two files (the readme and the notes), lines only added.
  await expect(card).toContainText('2 files');
  const decision = page.getByRole('group', { name: 'Save this as a decision?' });
  await expect(decision).toContainText('Every agent in Storefront will be told it');
  await inBothLooks(page, 'session-cards');

  await decision.getByRole('button', { name: 'Save decision' }).click();
  await expect(page.getByText(/^Saved to Storefront as a decision: We do it this way from now on/)).toBeVisible();

  await card.getByRole('button', { name: 'Edit' }).click();
  await expect(card).toContainText('Editing');
  await card.getByLabel('Title').fill('Checkout, written down');
  await card.getByRole('textbox', { name: 'The changelog line' }).fill('The readme says how checkout works');
  await card.getByRole('button', { name: 'Save' }).click();
  await expect(card.getByRole('heading', { name: 'Checkout, written down' })).toBeVisible();
  await card.getByRole('button', { name: 'Post report' }).click();
  await expect(card).toContainText('Posted');
  await expect(card).toContainText(/You posted it to Storefront today at .*\. SHOP-1 is finished\./);
  await expect(card).toContainText('The readme says how checkout works');
  await expect(card).toContainText('SHOP-1 · Note how checkout works, finished');

  // The report page.
  const { reports } = await callAs<{ reports: { id: string; title: string }[] }>(account, 'GET', `/v1/projects/${project.id}/reports`);
  expect(reports.map((r) => r.title)).toEqual(['Checkout, written down']);
  await page.goto(`${account.base}/w/${account.slug}/p/SHOP/tasks/reports/${reports[0].id}`);
  await expect(page.getByRole('heading', { name: 'Checkout, written down', level: 1 })).toBeVisible();
  await expect(page.getByText('Finished', { exact: true })).toBeVisible();
  await expect(page.locator('.report-stat').filter({ hasText: 'Files changed' })).toContainText('2');
  await expect(page.locator('.report-stat').filter({ hasText: 'Checks' })).toContainText('git status --short');
  await inBothLooks(page, 'report-page');

  // The task's page shows what it handed over.
  await page.goto(`${account.base}/w/${account.slug}/p/SHOP/tasks/1`);
  const handover = page.getByRole('region', { name: 'What it hands over' });
  await expect(handover).toContainText('Checkout, written down');
  await expect(handover).toContainText('from Ines’s session with Claude Code, finished just now');
  await expect(handover).toContainText('1 passed · git status --short');
  await expect(handover).toContainText('We do it this way from now on');
  await expect(handover).toContainText('A task is done when its report is posted. The change stays on its branch until someone merges it.');
  await inBothLooks(page, 'handover');

  // The project's Home counts it among what agents finished this week.
  await page.goto(`${account.base}/w/${account.slug}/p/SHOP/home`);
  await expect(page.getByText('1 report this week')).toBeVisible();
});
