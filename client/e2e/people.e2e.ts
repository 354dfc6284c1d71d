// People in Chromium: an admin invites someone by email from a project's People tab, the mail's link
// signs them up, and they show up among the project's people.
import { mkdirSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { api } from './support/devserver.ts';
import { DEMO, demoToken, signedIn } from './support/frame.ts';
import { freshEmail, newAccount, newestMail } from './support/signin.ts';

const SHOTS = process.env.DOVREL_SHOTS ?? 'test-results/people';

async function shoot(page: Page, name: string) {
  mkdirSync(SHOTS, { recursive: true });
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => document.documentElement.setAttribute('data-look', l), look);
    await page.screenshot({ path: `${SHOTS}/${name}-${look}.png` });
  }
  await page.evaluate(() => document.documentElement.setAttribute('data-look', localStorage.getItem('dovrel.look') ?? 'dusk'));
}

test('an admin invites a person by email; the person signs up with the mailed link and appears in People', async ({ page, browser }) => {
  test.setTimeout(180_000);
  const admin = await newAccount('people');
  await api('POST', `/v1/workspaces/${admin.workspaceId}/projects`, {
    token: admin.token,
    body: { name: 'Roastery', key: 'ROA', color: '#3e63dd', goal: null, repository: null, open_to_workspace: false },
  });
  await page.goto('/sign-in');
  await page.evaluate(({ token, slug }) => {
    localStorage.setItem('dovrel.token', token);
    localStorage.setItem('dovrel.workspace', slug);
  }, admin);
  await page.goto(`/w/${admin.slug}/p/ROA/people`);
  await expect(page.getByRole('heading', { name: 'Only you are in Roastery' })).toBeVisible();

  // Ctrl+I opens the dialog for the project in view.
  await page.keyboard.press('Control+i');
  const dialog = page.getByRole('dialog', { name: 'Invite people' });
  await expect(dialog).toBeVisible();
  await expect(dialog.getByText('To Team people, and a project if you pick one.')).toBeVisible();
  await expect(dialog.getByLabel('Add to project')).toHaveValue(/.+/);
  const email = freshEmail('ivy');
  const field = dialog.getByRole('textbox', { name: 'Emails' });
  await field.fill('not-an-address,');
  await expect(dialog.getByText('not-an-address is not an email address.')).toBeVisible();
  await field.press('Backspace');
  await field.fill(email);
  await field.press('Enter');
  await expect(dialog.getByText('People with an account join now. An email with no account is sent a link: signing up with it joins Team people and Roastery.')).toBeVisible();
  await shoot(page, 'invite-dialog');
  await dialog.getByRole('button', { name: 'Add 1 person' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByText(`${email} is invited`)).toBeVisible();
  await expect(page.getByText('We emailed them a link. They join Roastery once they sign up or confirm that address.')).toBeVisible();

  // The invite waits in the workspace's People settings.
  await page.goto(`/w/${admin.slug}/settings/members`);
  const invites = page.getByRole('table', { name: 'Invites' });
  await expect(invites.getByRole('row', { name: new RegExp(email) })).toContainText('Roastery');
  await expect(invites).toContainText('· emailed');
  await expect(page.getByText('1 waiting')).toBeVisible();
  await shoot(page, 'members');

  // The invited person opens the mailed link in a browser of their own and joins.
  const link = new URL((await newestMail(email)).link!);
  const theirs = await browser.newContext();
  const them = await theirs.newPage();
  await them.goto(link.pathname + link.search);
  await them.getByRole('button', { name: 'Join with this email' }).click();
  await them.getByLabel('Your name').fill('Ivy Newman');
  await them.getByRole('button', { name: 'Continue' }).click();
  await expect(them).toHaveURL(new RegExp(`/w/${admin.slug}`));
  await theirs.close();

  // The used invite is gone, and Ivy is among the workspace's and the project's people.
  await page.reload();
  await expect(page.getByRole('table', { name: `People in Team people` })).toContainText('Ivy Newman');
  await expect(page.getByRole('table', { name: 'Invites' })).toBeHidden();
  await page.goto(`/w/${admin.slug}/p/ROA/people`);
  const row = page.getByRole('row', { name: /Ivy Newman/ });
  await expect(row).toContainText('Member');
  await expect(page.getByRole('row', { name: /Test people/ })).toContainText('you');
  await row.click();
  await expect(page.getByText('Member of Roastery')).toBeVisible();
  await shoot(page, 'people-tab');

  // The person menu makes Ivy an admin; General settings turn her back into a member.
  await row.getByRole('button', { name: 'More for Ivy Newman' }).click();
  await page.getByRole('menuitem', { name: 'Make admin of Roastery' }).click();
  await expect(page.getByText('Ivy Newman is an admin of Roastery')).toBeVisible();
  await page.goto(`/w/${admin.slug}/settings/general/ROA`);
  const roles = page.getByRole('region', { name: 'People’s roles' });
  await expect(roles.getByLabel('Role of Ivy Newman')).toHaveValue('admin');
  await roles.getByLabel('Role of Ivy Newman').selectOption('member');
  await expect(page.getByText('Ivy Newman is a member of Roastery')).toBeVisible();
  await roles.scrollIntoViewIfNeeded();
  await shoot(page, 'roles');

  // Taking her off says what she loses and keeps, and she is left among everyone else.
  await page.goto(`/w/${admin.slug}/p/ROA/people`);
  await page.getByRole('row', { name: /Ivy Newman/ }).getByRole('button', { name: 'More for Ivy Newman' }).click();
  await page.getByRole('menuitem', { name: 'Take off Roastery' }).click();
  const takeOff = page.getByRole('dialog', { name: 'Take Ivy off Roastery?' });
  await expect(takeOff).toContainText('Team people, and the other projects Ivy is in.');
  await shoot(page, 'take-off');
  await takeOff.getByRole('button', { name: 'Take Ivy off' }).click();
  await expect(page.getByText('Ivy is off Roastery')).toBeVisible();
  await expect(page.getByRole('row', { name: /Ivy Newman/ })).toBeHidden();
  await expect(page.getByRole('region', { name: 'Everyone else in Team people' })).toContainText('Ivy Newman');
});

test('the demo team: who is here and away, the workspace view, and the open invites', async ({ page }) => {
  test.setTimeout(120_000);
  await signedIn(page, await demoToken());
  await page.goto(`/w/${DEMO.slug}/p/STO/people`);
  await expect(page.getByRole('row', { name: /Robin Hale/ })).toContainText('you');
  await expect(page.getByRole('row', { name: /Maya Lindqvist/ })).toContainText(/away for \d+ (min|h)/);
  await expect(page.getByRole('row', { name: /Jonas Weber/ })).toContainText('last here');
  // The first other person is selected for the panel.
  await expect(page.getByRole('complementary').getByText(/of Storefront|of Northwind Labs|In Northwind Labs/).first()).toBeVisible();
  await shoot(page, 'demo-people');
  await page.getByPlaceholder('Search people').fill('zz');
  await expect(page.getByText('Nobody here matches “zz”')).toBeVisible();
  await page.getByPlaceholder('Search people').fill('');
  await page.getByRole('radio', { name: 'Everyone in Northwind Labs' }).click();
  const everyone = page.getByRole('table', { name: 'Everyone in Northwind Labs' });
  await expect(everyone.getByRole('row', { name: /Tomás Ferreira/ })).toContainText('Yes');
  await expect(everyone).not.toContainText('Jonas Weber');
  await shoot(page, 'demo-everyone');
  await page.getByRole('radio', { name: 'In Storefront' }).click();

  await page.goto(`/w/${DEMO.slug}/settings/members`);
  await expect(page.getByRole('table', { name: 'People in Northwind Labs' })).toContainText('Guest');
  await shoot(page, 'demo-members');
});
