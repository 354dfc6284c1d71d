// Asking one's own agent in a Discuss thread: it is picked from "Your agents", shows as answering
// while the person's real runner reads the shared repository, and its answer lands in the thread.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject } from './support/account.ts';
import { startRunner, type TestRunner } from './support/runner.ts';
import { signedIn } from './support/frame.ts';
import { serverUrl } from './support/server.ts';
import { inBothLooks } from './support/account.ts';


let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

test('an agent asked in a thread answers there, shown as answering while it works', async ({ page }) => {
  // A runner program is joined and started for the test: slow on a loaded machine.
  test.setTimeout(90_000);
  const account = await makeAccount(serverUrl(), 'Ada Quill');
  const project = await makeProject(account, 'ASK', 'Askers');
  // Slow steps keep the answer in the making long enough to be seen.
  runner = await startRunner({ email: account.email, paceMs: 700 });
  const thread = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/threads`, { title: '', body: 'Why is the checkout slow on phones?' });

  await signedIn(page, account.token);
  await page.goto(`/w/${account.slug}/p/${project.key}/discuss/${thread.id}`);
  const box = page.getByRole('textbox', { name: 'Reply in the thread' });
  await box.click();
  await box.pressSequentially('@Clau');
  await page.getByRole('group', { name: 'Your agents' }).getByRole('option', { name: /Claude Code/ }).click();
  await box.pressSequentially('where is checkout handled?');
  await box.press('Enter');

  await expect(page.getByText('Claude Code is answering')).toBeVisible();
  await inBothLooks(page, 'answering');
  // The answer comes from a real search of the shared repository.
  await expect(page.getByText(/I looked in storefront for “checkout”\. It comes up in/)).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText('Claude Code is answering')).toBeHidden();
  await inBothLooks(page, 'answered');

  const detail = await callAs<{ messages: { agent: string | null; author: { display_name: string } | null; reply_to: { body: string | null } | null }[] }>(
    account,
    'GET',
    `/v1/projects/${project.id}/threads/${thread.id}`,
  );
  expect(detail.messages.at(-1)).toMatchObject({ agent: 'claude-code', author: { display_name: 'Ada Quill' }, reply_to: { body: '@Claude Code where is checkout handled?' } });
});
