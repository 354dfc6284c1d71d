// Direct conversations in Chromium, two people in two browser contexts: one types (the other sees it)
// and sends a picture that arrives live; a conversation marked unread stays unread until its reader
// writes.
import { expect, test, type Page } from '@playwright/test';
import { demoPicture } from '../../devserver/src/store/seed-direct.ts';
import { api, signUp } from './support/devserver.ts';
import { inBothLooks } from './support/account.ts';
import { openWithToken as open, newPerson } from './support/people.ts';

const PICTURE = { name: 'app-256.png', mimeType: 'image/png', buffer: Buffer.from(demoPicture(256, 256)) };

async function pair() {
  const ada = await newPerson('Ada Quill', 'Quill and Fenn');
  const ben = await newPerson('Ben Fenn');
  await api('POST', `/v1/workspaces/${ada.workspaceId}/members`, { token: ada.token, body: { email: ben.email, role: 'member', project_id: null } });
  await api('POST', `/v1/workspaces/${ada.workspaceId}/projects`, {
    token: ada.token,
    body: { name: 'Lantern', key: 'LAN', color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true },
  });
  return { ada, ben };
}

test('a direct message with a picture arrives live with typing shown; marked unread stays unread', async ({ browser }) => {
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
  await open(adaPage, ada.token, `/w/${ada.slug}/p/LAN/people/${ben.id}`);
  await expect(adaPage.getByText('This is the start of your messages with Ben Fenn. Only the two of you can read them.')).toBeVisible();
  await open(benPage, ben.token, `/w/${ada.slug}/p/LAN/people/${ada.id}`);
  const benBox = benPage.getByRole('textbox', { name: 'Message Ada' });
  await expect(benBox).toBeVisible();
  await expect(adaPage.getByText('here now', { exact: true })).toBeVisible();

  // Typing shows on the other side.
  await benBox.pressSequentially('Here is the ');
  await expect(adaPage.getByText('Ben is typing')).toBeVisible();

  // A picture goes up at once and is sent with the words.
  await benPage.locator('.dm-box input[type=file]').first().setInputFiles(PICTURE);
  await expect(benPage.getByRole('list', { name: 'Attachments' }).getByText('app-256.png')).toBeVisible();
  await expect(benPage.getByText('Adding it')).toBeHidden();
  await benBox.pressSequentially('new icon');
  await benBox.press('Enter');
  await expect(benBox).toHaveValue('');

  // It arrives live: the words, the picture, and the typing mark is gone.
  const feed = adaPage.getByRole('region', { name: 'Messages' }).or(adaPage.locator('.dm-feed'));
  await expect(feed.getByText('Here is the new icon')).toBeVisible();
  const thumb = adaPage.getByRole('button', { name: 'Open app-256.png' });
  await expect(thumb.locator('img')).toBeVisible();
  await expect.poll(() => thumb.locator('img').evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(256);
  await expect(adaPage.getByText('Ben is typing')).toBeHidden();
  await inBothLooks(adaPage, 'conversation');

  await thumb.click();
  const viewer = adaPage.getByRole('dialog', { name: '1 picture in this conversation' });
  await expect(viewer).toBeVisible();
  await expect(viewer.getByText('256 by 256')).toBeVisible();
  await inBothLooks(adaPage, 'picture-viewer');
  await adaPage.keyboard.press('Escape');
  await expect(viewer).toBeHidden();

  // Ada has read it; marking it unread keeps it unread while it stays open.
  const unreadOf = async () => {
    const list = await api<{ conversations: { unread: number }[] }>('GET', `/v1/workspaces/${ada.workspaceId}/conversations`, { token: ada.token });
    return list.conversations[0].unread;
  };
  await expect.poll(unreadOf).toBe(0);
  await adaPage.getByRole('button', { name: 'Conversation menu' }).click();
  await adaPage.getByRole('menuitem', { name: 'Mark as unread' }).click();
  const row = adaPage.getByRole('navigation', { name: 'Conversations' }).getByRole('button', { name: /Ben Fenn/ });
  await expect(row).toHaveClass(/unread/);
  await expect(row.getByLabel('1 unread')).toBeVisible();
  // Another message from Ben while it is open does not read it either.
  await benBox.fill('And a second one');
  await benBox.press('Enter');
  await expect(feed.getByText('And a second one')).toBeVisible();
  await expect(row.getByLabel('2 unread')).toBeVisible();
  expect(await unreadOf()).toBe(2);
  await inBothLooks(adaPage, 'marked-unread');

  // Writing reads it again.
  const adaBox = adaPage.getByRole('textbox', { name: 'Message Ben' });
  await adaBox.fill('Lovely, thanks');
  await adaBox.press('Enter');
  await expect(benPage.getByText('Lovely, thanks')).toBeVisible();
  await expect.poll(unreadOf).toBe(0);
  await expect(row).not.toHaveClass(/unread/);
});

test('a message is answered with a quote and a reaction, made a task and started as a thread, and both people see the cards', async ({ browser }) => {
  test.setTimeout(120_000);
  const { ada, ben } = await pair();
  const adaPage = await (await browser.newContext()).newPage();
  const benPage = await (await browser.newContext()).newPage();
  await open(benPage, ben.token, `/w/${ada.slug}/p/LAN/people/${ada.id}`);
  const benBox = benPage.getByRole('textbox', { name: 'Message Ada' });
  await benBox.fill('## Fix the login page\nIt times out after a minute.');
  await benBox.press('Enter');
  await open(adaPage, ada.token, `/w/${ada.slug}/p/LAN/people/${ben.id}`);
  const message = adaPage.getByRole('article', { name: /^Ben/ }).filter({ hasText: 'It times out' });
  await expect(message).toBeVisible();

  // Quote it in a reply with R, and react from the hover bar.
  await message.hover();
  await adaPage.keyboard.press('r');
  await expect(adaPage.getByText('Replying to Ben Fenn')).toBeVisible();
  const adaBox = adaPage.getByRole('textbox', { name: 'Reply to Ben' });
  await adaBox.fill('On it');
  await adaBox.press('Enter');
  await expect(benPage.getByRole('article').filter({ hasText: 'On it' }).getByTitle('Go to the message')).toContainText('Fix the login page It times out');
  // Up in the empty box picks the reader's last message; E edits it.
  await adaPage.getByRole('textbox', { name: 'Message Ben' }).press('ArrowUp');
  await expect(adaPage.getByText('Your message is picked.')).toBeVisible();
  await adaPage.keyboard.press('e');
  await expect(adaPage.getByText('Editing your message')).toBeVisible();
  const editBox = adaPage.getByRole('textbox', { name: 'Edit your message' });
  await expect(editBox).toHaveValue('On it');
  await editBox.fill('On it now');
  await editBox.press('Enter');
  const edited = benPage.getByRole('article').filter({ hasText: 'On it now' });
  await expect(edited.getByText('edited', { exact: true })).toBeVisible();

  await message.hover();
  await message.getByRole('button', { name: 'Add a reaction' }).click();
  await adaPage.getByRole('textbox', { name: 'Find an emoji' }).fill('rocket');
  await adaPage.getByRole('textbox', { name: 'Find an emoji' }).press('Enter');
  await expect(benPage.getByRole('button', { name: 'Ada reacted with 🚀' })).toBeVisible();

  // Make a task: the dialog starts from the message, and the task shows as a card made from it.
  await message.hover();
  await message.getByRole('button', { name: 'Make a task' }).click();
  const dialog = adaPage.getByRole('dialog', { name: 'New task' });
  await expect(dialog.getByRole('textbox', { name: 'Title' })).toHaveValue('Fix the login page');
  await dialog.getByRole('button', { name: 'Create task' }).click();
  await expect(message.getByRole('button', { name: /LAN-1 Fix the login page.*You made it from this message/ })).toBeVisible();
  await expect(benPage.getByRole('button', { name: /LAN-1 Fix the login page.*Ada made it from this message/ })).toBeVisible();

  // Start a thread from it in Lantern, where Ben is too: his words go in as a quote.
  await message.hover();
  await message.getByRole('button', { name: 'More' }).click();
  await adaPage.getByRole('button', { name: 'Start a thread from this' }).or(adaPage.getByRole('menuitem', { name: 'Start a thread from this' })).click();
  const start = adaPage.getByRole('dialog', { name: 'New thread from a direct message' });
  await expect(start.getByRole('textbox', { name: 'Thread title' })).toHaveValue('Fix the login page');
  await expect(start.getByText("Ben's message goes in as a quote, under Ben's name.")).toBeVisible();
  await start.getByRole('textbox', { name: 'Your words' }).fill('Seen in support too.');
  await start.getByRole('button', { name: 'Start thread' }).click();
  await expect(adaPage.getByText('In Lantern, where everyone in the project can read it')).toBeVisible();
  await expect(benPage.getByRole('button', { name: /Fix the login page.*Ada started it from this message/ })).toBeVisible();
  await inBothLooks(adaPage, 'cards');
});
