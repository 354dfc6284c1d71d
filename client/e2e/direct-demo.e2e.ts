// The demo's direct conversations as Robin sees them: unread from Maya with a picture and a task card,
// grouped messages, the "new" divider, and the session card Tomás sent.
import { expect, test, type Page } from '@playwright/test';
import { api } from './support/devserver.ts';
import { DEMO, demoToken, signedIn } from './support/frame.ts';
import { inBothLooks } from './support/account.ts';


test('the demo conversations show what is new, grouped messages, pictures and cards', async ({ page }) => {
  const token = await demoToken();
  const me = await api<{ workspaces: { id: string }[] }>('GET', '/v1/me', { token });
  const { conversations } = await api<{ conversations: { id: string; with: { id: string; display_name: string }; unread: number }[] }>(
    'GET',
    `/v1/workspaces/${me.workspaces[0].id}/conversations`,
    { token },
  );
  const maya = conversations.find((c) => c.with.display_name === 'Maya Lindqvist')!;
  await signedIn(page, token);
  // The address with "c" alone opens that conversation.
  await page.goto(`/w/${DEMO.slug}/p/STO/people?c=${maya.id}`);
  await expect(page.getByRole('heading', { name: 'Maya Lindqvist' })).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/people/${maya.with.id}\\?c=${maya.id}$`));
  await expect(page.getByRole('separator').filter({ hasText: '2 new' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Open checkout-drop-off.png' }).locator('img')).toBeVisible();
  await expect(page.getByRole('button', { name: /STO-2 .* made it from this message/ })).toBeVisible();
  await inBothLooks(page, 'demo-maya');
  await page.getByRole('button', { name: 'Add files, a task, a thread or a session' }).click();
  const add = page.getByRole('dialog', { name: 'Add files, a task, a thread or a session' });
  await expect(add.getByRole('group', { name: 'A task' })).toBeVisible();
  await add.getByRole('textbox', { name: 'Find what to add' }).fill('zzz-nothing');
  await expect(add.getByText('Nothing to add matches “zzz-nothing”')).toBeVisible();
  await add.getByRole('textbox', { name: 'Find what to add' }).fill('checkout');
  await inBothLooks(page, 'demo-add-menu');
  await add.getByRole('group', { name: 'A task' }).getByRole('menuitem').first().click();
  await expect(page.getByRole('list', { name: 'Attachments' })).toContainText('checkout');
  const head = page.locator('header.dm-head');
  await head.getByRole('button', { name: 'Mute this conversation' }).click();
  const mute = page.getByRole('dialog', { name: "Maya's messages" });
  await expect(mute.getByRole('menuitemradio', { name: 'Count every message' })).toHaveAttribute('aria-checked', 'true');
  await inBothLooks(page, 'demo-mute');
  await mute.getByRole('menuitemradio', { name: 'Mute for an hour' }).click();
  await expect(head.getByRole('button', { name: /^Muted until \d+:\d\d [AP]M$/ })).toBeVisible();
  await head.getByRole('button', { name: /^Muted until/ }).click();
  await page.getByRole('menuitemradio', { name: 'Count every message' }).click();
  await expect(head.getByRole('button', { name: 'Mute this conversation' })).toBeVisible();
  await page.getByRole('navigation', { name: 'Conversations' }).getByRole('button', { name: /Tomás Ferreira/ }).click();
  await expect(page.getByRole('heading', { name: 'Tomás Ferreira' })).toBeVisible();
  await expect(page.getByRole('button', { name: /Tomás with/ })).toBeVisible();
  await inBothLooks(page, 'demo-tomas');
});
