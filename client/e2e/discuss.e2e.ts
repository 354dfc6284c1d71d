// Discuss in Chromium, two people in two browser contexts: one starts a thread that mentions the
// other, who sees the mention arrive (and the inbox count rise), answers it from the mentions view (which marks it done), and
// the writer sees the reply and resolves the thread.
import { expect, test, type Page } from '@playwright/test';
import { api, signUp } from './support/devserver.ts';
import { inBothLooks } from './support/account.ts';
import { openWithToken as open, newPerson } from './support/people.ts';


test('a mention in a new thread reaches the person mentioned, whose reply marks it done', async ({ browser }) => {
  test.setTimeout(120_000);
  const ada = await newPerson('Ada Quill', 'Quill and Fenn');
  const ben = await newPerson('Ben Fenn');
  await api('POST', `/v1/workspaces/${ada.workspaceId}/members`, { token: ada.token, body: { email: ben.email, role: 'member', project_id: null } });
  await api('POST', `/v1/workspaces/${ada.workspaceId}/projects`, {
    token: ada.token,
    body: { name: 'Lantern', key: 'LAN', color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true },
  });

  const adaPage = await (await browser.newContext()).newPage();
  const benPage = await (await browser.newContext()).newPage();
  await open(adaPage, ada.token, `/w/${ada.slug}/p/LAN/discuss`);
  await expect(adaPage.getByText('Nothing said in Lantern yet')).toBeVisible();
  await open(benPage, ben.token, `/w/${ada.slug}/p/LAN/discuss/mentions`);
  await expect(benPage.getByText('Nothing mentions you here')).toBeVisible();
  await expect(benPage.locator('.rail-badge')).toHaveCount(0);

  // Ada writes, picking Ben from the "@" suggestions.
  const box = adaPage.getByRole('textbox', { name: 'Message Lantern. Mention a person, a bot or an agent' });
  await box.pressSequentially('Can @Be');
  const people = adaPage.getByRole('group', { name: 'People' });
  await expect(people.getByRole('option', { name: /Ben Fenn/ })).toBeVisible();
  await box.press('Enter');
  await expect(box).toHaveValue('Can @Ben Fenn ');
  await box.pressSequentially('check the lamp colours?');
  await box.press('Enter');
  await expect(box).toHaveValue('');
  const row = adaPage.locator('.trow', { hasText: 'check the lamp colours?' });
  await expect(row.locator('.md-person', { hasText: '@Ben Fenn' })).toBeVisible();

  // Ben's mentions view shows it live, with the count on the tab.
  const mention = benPage.getByRole('button', { name: /Ada mentioned you/ });
  await expect(mention).toBeVisible();
  await expect(mention).toContainText('New');
  await expect(benPage.getByRole('tab', { name: /Mentions/ })).toContainText('1');
  // The inbox counts it too.
  await expect(benPage.locator('.rail-badge')).toHaveText('1');
  await expect(benPage.locator('.dmsg.marked')).toContainText('check the lamp colours?');
  await inBothLooks(benPage, 'mention');

  // Ben replies from the mentions view; the reply marks it done and it leaves his list.
  const reply = benPage.getByRole('textbox', { name: 'Reply in this thread' });
  await reply.fill('Warm white, like the sample.');
  await reply.press('Enter');
  await expect(benPage.getByText('Nothing mentions you here')).toBeVisible();

  // Ada's list shows the reply under the thread; she opens it and resolves it.
  const replies = row.getByRole('button', { name: /1 reply/ });
  await expect(replies).toBeVisible();
  await replies.click();
  const panel = adaPage.getByRole('complementary', { name: 'The thread' });
  await expect(panel.getByText('Warm white, like the sample.')).toBeVisible();
  await panel.getByRole('button', { name: 'Thread menu' }).click();
  await adaPage.getByRole('menuitem', { name: 'Resolve the thread' }).click();
  await expect(panel.getByText('Resolved')).toBeVisible();
  await expect(panel.getByRole('textbox', { name: 'Reply. The thread stays resolved until someone reopens it.' })).toBeVisible();
  await expect(row.getByText('Resolved')).toBeVisible();
  await inBothLooks(adaPage, 'thread');
});
