// Reviewing a session's branch in Chromium: a comment on a range of lines, the agent changing the
// code for it, and the merge into the base branch on the machine, all against a real runner and git.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

type Record = { state: string; branch: string; branch_state: string; merged_commit: string | null };

async function until<T>(what: string, probe: () => Promise<T | null | undefined | false>, ms = 30_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${ms} ms for ${what}`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

/** Drags over new-side line numbers, as a person picks a range of lines. */
async function pickLines(page: Page, file: string, from: number, to: number): Promise<void> {
  // The file's lines follow its header in the list; its numbers are the first of that number after it.
  const number = (n: number) => page.locator(`.rv-scroll [data-path="${file}"] ~ * [data-column-number="${n}"], .rv-scroll [data-column-number="${n}"]`).first();
  // The highlighter may draw the rows again meanwhile: the locators find them afresh.
  await expect(number(to)).toBeVisible();
  await page.waitForTimeout(300);
  const a = (await number(from).boundingBox())!;
  const b = (await number(to).boundingBox())!;
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 5 });
  await page.mouse.up();
}

test('a session edits files, the person comments on a range of lines, the agent changes the code, the person merges', async ({ page }) => {
  test.setTimeout(150_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Tess Marlow');
  const project = await makeProject(account);
  runner = await startRunner({ email: account.email, name: 'Tess laptop', paceMs: 15 });
  const machines = await callAs<{ id: string; agents: { id: string }[] }[]>(account, 'GET', '/v1/machines');
  const started = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: 'Make the checkout faster on phones',
    machine_id: machines[0].id,
    agent: machines[0].agents[0].id,
    folder: runner.repo,
    task_number: null,
    audience: null,
    attachments: [],
  });
  const id = started.id;
  const session = () => callAs<{ session: Record; events: { update: { type: string; request_id?: string } }[] }>(account, 'GET', `/v1/sessions/${id}`);
  const ask = await until('the edit to be asked', async () => (await session()).events.find((e) => e.update.type === 'permission_request'));
  await callAs(account, 'POST', `/v1/sessions/${id}/answer`, { request_id: ask.update.request_id, option_id: 'allow' });
  await until('the turn to end', async () => {
    const s = await session();
    return s.session.state === 'idle' && s.events.some((e) => e.update.type === 'changes');
  });

  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${id}`);
  await page.getByRole('button', { name: 'Session menu' }).click();
  await page.getByRole('menuitem', { name: /Review the changes/ }).click();
  await expect(page).toHaveURL(/\/review$/);

  // The tree lists both changed files; the branch can be merged by its owner.
  const tree = page.getByRole('navigation', { name: 'Changed files' });
  await expect(tree.getByRole('button', { name: /README\.md/ })).toBeVisible();
  await expect(tree).toContainText('Viewed 0 of 2');
  await expect(tree).toContainText('No open comment');
  const merge = page.getByRole('button', { name: 'Merge into main' });
  await expect(merge).toBeEnabled();
  await expect(page.getByRole('button', { name: 'Ask for changes' })).toBeDisabled();

  // Lines 5 to 7 of the README are the agent's new section; the comment asks the agent.
  await expect(page.locator('.rv-scroll [data-column-number="7"]').first()).toBeVisible({ timeout: 20_000 });
  await pickLines(page, 'README.md', 5, 7);
  const box = page.getByRole('textbox', { name: 'Comment on lines 5–7, or @ the agent to change it' });
  await expect(box).toBeVisible();
  await box.fill('@claude say which pages get faster');
  await box.press('Enter');
  await expect(tree).toContainText('1 open comment');
  const thread = page.getByRole('group', { name: 'Comments on line 7' });
  await expect(thread).toContainText('Tess');
  await expect(thread).toContainText('· lines 5–7');

  // The agent answers under the thread and the change is on the branch.
  await expect(thread).toContainText('Done: I changed README.md as asked and committed it.', { timeout: 30_000 });
  await expect(thread.locator('code', { hasText: 'README.md' })).toBeVisible();
  await expect(page.getByText('Changed in review: say which pages get faster').first()).toBeVisible({ timeout: 15_000 });

  // Both looks, with the thread under its lines.
  for (const [look, colorScheme] of [['frost', 'light'], ['dusk', 'dark']] as const) {
    await page.emulateMedia({ colorScheme });
    await expect(page.locator('html')).toHaveAttribute('data-look', look);
    await page.screenshot({ path: test.info().outputPath(`review-thread-${look}.png`) });
  }

  // Viewing a file folds it; the tree counts it.
  await page.locator('.rv-file-head[data-path="README.md"]').getByRole('checkbox', { name: 'Viewed' }).check();
  await expect(page.locator('.rv-file-head[data-path="README.md"]').getByRole('button', { name: 'Show the changes' })).toBeVisible();
  await expect(tree).toContainText('Viewed 1 of 2');

  await page.screenshot({ path: test.info().outputPath('review.png') });

  // Merge: the form, then the toast, then the session.
  await merge.click();
  const dialog = page.getByRole('dialog');
  await expect(dialog.getByRole('heading')).toHaveText(/^Merge .* into main\?$/);
  await expect(dialog).toContainText('2 commits');
  await expect(dialog).toContainText('The session ends first. main moves on Tess laptop only');
  await dialog.getByRole('button', { name: 'Merge into main' }).click();
  await expect(page.getByText(/^Merged into main as [0-9a-f]{7}$/)).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText('The branch and its worktree were removed.')).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/sessions/${id}$`));

  const record = (await session()).session;
  expect(record.branch_state).toBe('merged');
  const repo = runner.repo;
  const git = (...args: string[]) => execFileSync('git', args, { cwd: repo }).toString().trim();
  expect(git('rev-parse', 'HEAD')).toBe(record.merged_commit);
  expect(readFileSync(path.join(repo, 'README.md'), 'utf8')).toContain('Changed in review: say which pages get faster');
  expect(git('branch', '--list', record.branch)).toBe('');
});
