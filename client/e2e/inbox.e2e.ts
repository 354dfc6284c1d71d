// The inbox in Chromium: the demo person's cards of every kind; a question answered from the inbox
// moves to Done; a command allowed from the inbox lets the session go on.
import { expect, test } from '@playwright/test';
import { callAs, inBothLooks, makeAccount, makeProject, openAs, type Account } from './support/account.ts';
import { DEMO, demoToken, signedIn } from './support/frame.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

const base = () => test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

test('the demo inbox shows its cards in order, with the summary, the counts and the filter', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.goto(`/w/${DEMO.slug}/inbox`);
  const list = page.locator('.ibx-list');
  await expect(list.getByRole('article', { name: '30 days like the gear, or 14 days for opened bags?' })).toBeVisible();
  await expect(list.getByRole('article', { name: 'Run the search tests after the sold-out change' })).toContainText('npm test -- search');
  // Pull requests come before commands, commands before questions.
  const titles = await list.locator('article h3').allTextContents();
  const at = (t: string) => titles.indexOf(t);
  expect(at('Review asked on #2, and its session can’t start')).toBeGreaterThanOrEqual(0);
  expect(at('Review asked on #2, and its session can’t start')).toBeLessThan(at('Run the search tests after the sold-out change'));
  expect(at('Run the search tests after the sold-out change')).toBeLessThan(at('30 days like the gear, or 14 days for opened bags?'));
  await expect(page.locator('.ibx-summary')).toContainText('1 task ready for you');
  await expect(page.getByRole('tab', { name: /Waiting on you/ })).toBeVisible();
  await inBothLooks(page, 'inbox-demo');

  // Hiding questions hides the question cards and says so; the rail's count does not change.
  const rail = page.getByRole('navigation', { name: 'Places' }).getByRole('link', { name: /^Inbox/ });
  const railBefore = await rail.getAttribute('aria-label');
  await page.getByRole('button', { name: 'Filter', exact: true }).click();
  const menu = page.getByRole('dialog', { name: 'Filter the inbox' });
  await menu.getByRole('group', { name: 'Kind' }).getByRole('checkbox').nth(2).uncheck();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('button', { name: 'Filter, 1 on' })).toBeVisible();
  await expect(list.getByRole('article', { name: '30 days like the gear, or 14 days for opened bags?' })).toHaveCount(0);
  const bar = page.getByRole('group', { name: 'Filter in use' });
  await expect(bar).toContainText('Approvals, Prod secrets, mentions, ready for you, the record');
  await expect(bar).toContainText(/\d+ hidden: /);
  expect(await rail.getAttribute('aria-label')).toBe(railBefore);
  await inBothLooks(page, 'inbox-filtered');
  await bar.getByRole('button', { name: 'Clear' }).click();
  await expect(page.getByRole('button', { name: 'Filter', exact: true })).toBeVisible();
  await expect(list.getByRole('article', { name: '30 days like the gear, or 14 days for opened bags?' })).toBeVisible();

  // J picks the first card and Enter opens its place: the session of the pull request.
  await page.locator('.ibx-heading').click();
  await page.keyboard.press('j');
  await expect(page.locator('.ibx-item.picked')).toHaveCount(1);

  // The Mentions tab is Discuss's mentions view over the inbox's mentions.
  await page.getByRole('tab', { name: /^Mentions/ }).click();
  await expect(page.getByRole('searchbox', { name: 'Search mentions' }).or(page.getByPlaceholder('Search mentions'))).toBeVisible();
  await inBothLooks(page, 'inbox-mentions');
  await page.getByRole('tab', { name: /^Everything/ }).click();

  // Search keeps the cards whose text has every word.
  await page.getByRole('searchbox', { name: 'Search the inbox' }).fill('sold-out badge');
  await expect(list.locator('article')).toHaveCount(1);
  await expect(list.getByRole('article', { name: 'Write the copy for the sold-out badge' })).toContainText('Short and friendly');
  await page.getByRole('searchbox', { name: 'Search the inbox' }).fill('zzqx');
  await expect(page.getByText('Nothing here matches “zzqx”.')).toBeVisible();
});

/** A second person in the account's workspace, signed in with a token of their own. */
async function teammate(owner: Account, name: string): Promise<Account> {
  const mate = await makeAccount(owner.base, name);
  const me = await callAs<{ workspaces: { id: string }[] }>(owner, 'GET', '/v1/me');
  await callAs(owner, 'POST', `/v1/workspaces/${me.workspaces[0].id}/members`, { email: mate.email, role: 'member', project_id: null });
  return { ...mate, slug: owner.slug };
}

test('a question blocked on me is answered from the inbox and moves to Done', async ({ browser }) => {
  const owner = await makeAccount(base(), 'Ines Duarte');
  const mate = await teammate(owner, 'Pavel Novak');
  const project = await makeProject(owner, 'SHOP', 'Storefront');
  const task = await callAs<{ number: number }>(owner, 'POST', `/v1/projects/${project.id}/tasks`, { title: 'Pick the badge colour', description: null, assignee_id: null, due_on: null });

  const context = await browser.newContext();
  const page = await context.newPage();
  await openAs(page, mate, `/w/${encodeURIComponent(owner.slug)}/inbox`);
  await expect(page.getByText('Nothing is waiting on you')).toBeVisible();

  // The question arrives live, through the workspace stream.
  const me = await callAs<{ user: { id: string } }>(mate, 'GET', '/v1/me');
  await callAs(owner, 'POST', `/v1/projects/${project.id}/tasks/${task.number}/block`, { person_id: me.user.id, reason: 'Green or amber?' });
  const card = page.getByRole('article', { name: 'Green or amber?' });
  await expect(card).toContainText('Ines asked on SHOP-1, Pick the badge colour. The task waits for your answer.');
  await expect(card).toContainText('Answering puts it back as Ready.');
  await expect(page.getByRole('navigation', { name: 'Places' }).getByRole('link', { name: 'Inbox, 1 waiting' })).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Waiting on you 1' })).toBeVisible();

  await card.getByRole('button', { name: 'Answer', exact: true }).click();
  await card.getByRole('textbox', { name: 'Your answer' }).fill('  Green, like the logo.  ');
  await card.getByRole('button', { name: 'Answer and unblock' }).click();
  await expect(card).toHaveCount(0);
  await expect(page.getByText('Nothing is waiting on you')).toBeVisible();
  const detail = await callAs<{ task: { state: string } }>(owner, 'GET', `/v1/projects/${project.id}/tasks/${task.number}`);
  expect(detail.task.state).toBe('ready');

  await page.getByRole('tab', { name: 'Done' }).click();
  const done = page.getByRole('article', { name: 'SHOP-1 Pick the badge colour' });
  await expect(done).toContainText('Green, like the logo.');
  await expect(done).toContainText('Answered');
  await inBothLooks(page, 'inbox-done');
  await context.close();
});

test('a command is allowed from the inbox and the session goes on', async ({ page }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(base(), 'Olu Bakare');
  runner = await startRunner({ email: account.email, name: 'Olu laptop', paceMs: 20 });
  const project = await makeProject(account, 'PAY', 'Payments');
  const machines = await callAs<{ id: string }[]>(account, 'GET', '/v1/machines');
  const session = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: 'Add a short note on checkout to the readme',
    machine_id: machines[0].id,
    agent: 'claude-code',
    folder: runner.repo,
    environment: 'dev',
    task_number: null,
    audience: null,
    attachments: [],
  });
  await openAs(page, account, `/w/${encodeURIComponent(account.slug)}/inbox`);
  const card = page.locator('.ibx-list article').first();
  await expect(card).toBeVisible({ timeout: 20_000 });
  await expect(card.getByRole('button', { name: 'Deny' })).toBeVisible();
  await inBothLooks(page, 'inbox-permission');

  const allow = card.getByRole('button', { name: 'Allow once' });
  await allow.hover();
  await page.mouse.down();
  await page.waitForTimeout(1_300);
  await page.mouse.up();
  await expect(page.getByText('Nothing is waiting on you')).toBeVisible({ timeout: 15_000 });
  // The turn goes on past the step it asked about and ends.
  await expect
    .poll(async () => (await callAs<{ session: { state: string } }>(account, 'GET', `/v1/sessions/${session.id}`)).session.state, { timeout: 30_000 })
    .toBe('idle');
  await page.getByRole('tab', { name: 'Done' }).click();
  await expect(page.locator('.ibx-list article').first()).toContainText(/Allowed/);
});

test('a new question becomes one computer notice, and clicking it opens the inbox', async ({ browser }) => {
  const owner = await makeAccount(base(), 'Noor Haddad');
  const mate = await teammate(owner, 'Lev Adler');
  const project = await makeProject(owner, 'SHOP', 'Storefront');
  const mateId = (await callAs<{ user: { id: string } }>(mate, 'GET', '/v1/me')).user.id;
  const newTask = (title: string) => callAs<{ number: number }>(owner, 'POST', `/v1/projects/${project.id}/tasks`, { title, description: null, assignee_id: null, due_on: null });
  const block = (n: number, reason: string) => callAs(owner, 'POST', `/v1/projects/${project.id}/tasks/${n}/block`, { person_id: mateId, reason });
  // Waiting before the page opens: recorded, never shown.
  await block((await newTask('Old question')).number, 'Asked before you came?');

  const context = await browser.newContext();
  // The page's standard Notification API, recorded; the desktop program shows the same calls.
  await context.addInitScript(() => {
    const shown: { title: string; options: NotificationOptions; onclick: (() => void) | null; closed: boolean }[] = [];
    (window as unknown as { shownNotices: typeof shown }).shownNotices = shown;
    class Recorder {
      static permission = 'granted';
      static requestPermission = () => Promise.resolve('granted');
      onclick: (() => void) | null = null;
      closed = false;
      constructor(public title: string, public options: NotificationOptions) {
        shown.push(this);
      }
      close() {
        this.closed = true;
      }
    }
    Object.defineProperty(window, 'Notification', { value: Recorder, configurable: true });
    localStorage.setItem('dovrel.computer-notices', JSON.stringify({ kinds: ['questions'], background: false }));
  });
  const page = await context.newPage();
  await openAs(page, mate, `/w/${encodeURIComponent(owner.slug)}/projects`);
  await expect(page.getByRole('navigation', { name: 'Places' }).getByRole('link', { name: 'Inbox, 1 waiting' })).toBeVisible();
  const notices = () => page.evaluate(() => (window as unknown as { shownNotices: { title: string; options: NotificationOptions; closed: boolean }[] }).shownNotices.map((n) => ({ title: n.title, body: n.options.body, tag: n.options.tag, closed: n.closed })));
  expect(await notices()).toEqual([]);
  // The notifier loads apart from the frame; what it first sees only records.
  await page.waitForLoadState('networkidle');

  const asked = await newTask('Pick the badge colour');
  await block(asked.number, 'Green or amber?');
  await expect.poll(notices).toEqual([{ title: `SHOP-${asked.number} waits on your answer`, body: 'Pick the badge colour · Storefront', tag: expect.stringMatching(/^t:[^:]+:blocked_on_you:/), closed: false }]);
  // Another change re-reads the inbox; the same item is not told twice.
  await newTask('Something else');
  await expect(page.getByRole('navigation', { name: 'Places' }).getByRole('link', { name: 'Inbox, 2 waiting' })).toBeVisible();
  await page.waitForTimeout(500);
  expect(await notices()).toHaveLength(1);

  await page.evaluate(() => (window as unknown as { shownNotices: { onclick: () => void }[] }).shownNotices[0].onclick());
  await expect(page).toHaveURL(new RegExp(`/w/${owner.slug}/inbox$`));
  expect((await notices())[0].closed).toBe(true);
  await context.close();
});
