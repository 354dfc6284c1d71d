// The side panel beside a session and the pull-request watch, in Chromium against the development
// server, its simulated code host and a simulated runner.
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject, type Account } from './support/account.ts';
import { DEMO, demoToken, signedIn } from './support/frame.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

const SHOTS = process.env.DOVREL_SHOTS;

async function shoot(page: Page, name: string): Promise<void> {
  if (!SHOTS) return;
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => document.documentElement.setAttribute('data-look', l), look);
    await page.screenshot({ path: `${SHOTS}/${name}-${look}.png` });
  }
}

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

async function dev(account: Account, p: string, body: unknown = {}): Promise<void> {
  const res = await fetch(`${account.base}/dev${p}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  if (!res.ok) throw new Error(`/dev${p} answered ${res.status}: ${await res.text()}`);
}

type Loaded = { session: { state: string }; events: { update?: { type: string; request_id?: string } }[] };

/** A session that has played its first turn on the runner's repository and is idle. */
async function idleSession(account: Account, projectId: string): Promise<string> {
  const machines = await callAs<{ id: string; agents: { id: string }[] }[]>(account, 'GET', '/v1/machines');
  const started = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${projectId}/sessions`, {
    prompt: 'Make the checkout faster on phones',
    machine_id: machines[0].id,
    agent: machines[0].agents[0].id,
    folder: runner!.repo,
    task_number: null,
    audience: null,
    attachments: [],
  });
  const read = () => callAs<Loaded>(account, 'GET', `/v1/sessions/${started.id}`);
  await expect.poll(async () => (await read()).events.some((e) => e.update?.type === 'permission_request'), { timeout: 20_000 }).toBe(true);
  const ask = (await read()).events.find((e) => e.update?.type === 'permission_request')!.update!;
  await callAs(account, 'POST', `/v1/sessions/${started.id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
  await expect.poll(async () => (await read()).session.state, { timeout: 30_000 }).toBe('idle');
  return started.id;
}

test('the side panel shows the branch; a pull request whose check fails is fixed by the watch and merges', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Tess Marlow');
  const project = await makeProject(account);
  runner = await startRunner({ email: account.email, name: 'Tess laptop', paceMs: 20 });
  const sessionId = await idleSession(account, project.id);

  await signedIn(page, account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${sessionId}`);
  const panel = page.getByRole('complementary', { name: 'Session side panel' });
  const tabs = panel.getByRole('tablist', { name: 'Side panel' });

  // Changes: the branch's files, the biggest first, its lines from the real patch.
  await expect(tabs.getByRole('tab', { name: /^Changes/ })).toHaveAttribute('aria-selected', 'true');
  const files = panel.getByRole('list', { name: 'Changed files' });
  await expect(files.getByRole('button')).toHaveCount(2);
  await expect(files.getByRole('button', { pressed: true })).toContainText('README.md');
  await expect(panel.locator('.sp-diff')).toContainText('Make the checkout faster on phones');
  await expect(panel).toContainText('Who can open it');
  await expect(tabs.getByRole('tab', { name: 'Browser' })).toBeDisabled();
  await expect(panel.locator('.sp-branch')).toHaveText(/^dore\//);

  // Terminal: the command the agent ran, with its status line.
  await tabs.getByRole('tab', { name: /^Terminal/ }).click();
  await expect(panel.getByRole('log', { name: 'Terminal' })).toContainText('$ git status --short');
  await expect(panel.getByRole('log', { name: 'Terminal' })).toContainText(/✓ done {2}exit 0 {2}\(\d/);

  // The agent uses a tab in the owner's browser: the Browser tab opens up with the record and picture.
  const picture = `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120"><rect width="320" height="120" fill="#4f8fe0"/></svg>')}`;
  await dev(account, `/sessions/${sessionId}/events`, {
    updates: [
      { type: 'tab_asked', request_id: 'tab-1', site: 'shop.example' },
      { type: 'tab_answered', request_id: 'tab-1', grant: 'session', why: null },
      { type: 'tab_step', call: { kind: 'open', url: 'https://shop.example/checkout' }, output: null, refused: null, picture },
    ],
  });
  await tabs.getByRole('tab', { name: 'Browser' }).click();
  await expect(panel).toContainText('Your browser');
  await expect(panel).toContainText('This session, in the browser');
  await expect(panel).toContainText('1 action, 1 picture kept');
  await expect(panel.getByRole('img')).toHaveAttribute('src', picture);
  await expect(panel).toContainText('It uses only the tabs you allow. It cannot see your other tabs, and all it does there is listed here.');

  // Checks: nothing until the branch has a pull request.
  await tabs.getByRole('tab', { name: /^Checks/ }).click();
  await expect(panel).toContainText('Checks show here once this branch has a pull request.');

  // The owner asks for a pull request on the review page: the agent pushes, the code host opens it,
  // and the session watches it while its two checks wait.
  await page.getByRole('button', { name: 'Session menu' }).click();
  await page.getByRole('menuitem', { name: /Review the changes/ }).click();
  await page.getByRole('button', { name: 'Create pull request' }).click();
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${sessionId}`);
  await expect(page.locator('.toolbar .pill')).toHaveText('Watching #1', { timeout: 30_000 });
  await expect.poll(async () => (await callAs<Loaded>(account, 'GET', `/v1/sessions/${sessionId}`)).session.state, { timeout: 30_000 }).toBe('idle');
  await tabs.getByRole('tab', { name: /^Checks/ }).click();
  await expect(panel).toContainText('#1 Make the checkout faster on phones');
  await expect(tabs.getByRole('tab', { name: /^Checks/ })).toHaveText('Checks2');
  await expect(panel.getByRole('list', { name: 'Checks' })).toContainText('buildqueued');

  // The test check fails: the line joins the conversation and the watch fixes it in one round.
  const pull = `/pulls/${project.id}/1`;
  await dev(account, `${pull}/check`, { name: 'build', conclusion: 'success' });
  await dev(account, `${pull}/check`, { name: 'test', conclusion: 'failure' });
  await expect(page.getByText('Check test failed on #1')).toBeVisible();
  await expect(panel).toContainText('1 of 3', { timeout: 20_000 });
  await expect(page.getByText('Fixed and pushed to #1.')).toBeVisible({ timeout: 20_000 });
  await expect(panel.getByRole('list', { name: 'Checks' })).toContainText('testqueued');
  await shoot(page, 'side-watch-checks');

  await dev(account, `${pull}/check`, { name: 'test', conclusion: 'success' });
  await expect(page.getByText('All 2 checks passed on #1')).toBeVisible();
  await expect(tabs.getByRole('tab', { name: /^Checks/ })).toHaveText('Checks');

  // It merges on the code host: the session ends and its branch reads as merged.
  await dev(account, `${pull}/merge`, { by: account.email });
  await expect(page.getByText('Tess Marlow merged #1, and the session ended')).toBeVisible();
  await expect(page.locator('.toolbar .pill')).toHaveText('Merged');
  await expect(panel.locator('.sp-branch')).toHaveText(/^main · [0-9a-f]{7}$/);
  await expect(panel).toContainText('Merged, not watched any more');

  // The details behind the environment chip.
  await panel.getByRole('button', { name: 'Dev' }).click();
  const details = page.getByRole('dialog', { name: 'Session details' });
  await expect(details).toContainText('Only you');
  await expect(details).toContainText('Dev opened at the start');
  await shoot(page, 'side-watch-details');
  await page.keyboard.press('Escape');
  await tabs.getByRole('tab', { name: /^Changes/ }).click();
  await shoot(page, 'side-watch-changes');
});

test('on a narrow window the panel sits under the conversation; a teammate sees the watch without its controls', async ({ page }) => {
  test.setTimeout(60_000);
  await page.setViewportSize({ width: 760, height: 900 });
  await signedIn(page, await demoToken());
  await page.goto(`${test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL}/w/${DEMO.slug}/p/STO/sessions`);
  await page.getByText(/^dore\/make-the-product/).first().click();
  await expect(page.locator('.toolbar .pill')).toHaveText('Watching #1');
  const panel = page.getByRole('complementary', { name: 'Session side panel' });
  const conversation = await page.locator('.sess').boundingBox();
  const box = await panel.boundingBox();
  expect(box!.y).toBeGreaterThanOrEqual(conversation!.y + conversation!.height - 1);
  await panel.getByRole('tab', { name: /^Checks/ }).click();
  await expect(panel).toContainText('#1 Gallery: arrows move between images, Escape closes the zoom');
  await expect(panel.getByRole('list', { name: 'Checks' })).toContainText('testrunning');
  await expect(panel).toContainText('3 at most, then it asks Priya');
  await expect(panel.getByRole('button', { name: 'Stop watching' })).toHaveCount(0);
  await shoot(page, 'side-watch-narrow');
});
