// The dependency canvas and the bug page in Chromium against the development server: a task's needs
// drawn and changed by linking, and a bug report whose recording plays.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from '@playwright/test';
import { callAs, makeAccount, makeProject, type Account } from './support/account.ts';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

async function openAs(page: Page, account: Account, address: string, layout?: string) {
  await page.goto(`${account.base}/sign-in`);
  await page.evaluate(
    ([token, chosen]) => {
      localStorage.setItem('dovrel.token', token);
      if (chosen) localStorage.setItem('dovrel.task-view', chosen);
    },
    [account.token, layout ?? ''],
  );
  await page.goto(`${account.base}/w/${account.slug}${address}`);
}

const needsOf = async (account: Account, projectId: string, n: number) =>
  (await callAs<{ task: { needs: number[] } }>(account, 'GET', `/v1/projects/${projectId}/tasks/${n}`)).task.needs;

test('the canvas draws what a task needs, and linking and unlinking change it on the server', async ({ page }) => {
  test.setTimeout(60_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Ida Brandt');
  const project = await makeProject(account, 'MOVE', 'Mover');
  const make = (title: string, needs: number[] = []) => callAs(account, 'POST', `/v1/projects/${project.id}/tasks`, { title, needs });
  await make('Write the importer');
  await make('Map the old fields');
  await make('Switch over', [1]);
  await make('Tell the team');

  await openAs(page, account, '/p/MOVE/tasks', 'canvas');
  const canvas = page.getByLabel('Task canvas');
  await expect(canvas.getByText('Linked by what has to come first')).toBeVisible();
  await expect(canvas.getByText('On their own')).toBeVisible();
  const node = (n: number) => canvas.locator(`.react-flow__node[data-id="t${n}"]`);
  await expect(node(1)).toContainText('MOVE-1');
  await expect(node(3)).toContainText('Switch over');
  await expect(canvas.locator('.react-flow__edge.wait')).toHaveCount(1);

  // The needed task stands left of the one needing it; the others stand in the frame.
  const x = async (n: number) => (await node(n).boundingBox())!.x;
  expect(await x(1)).toBeLessThan(await x(3));
  await expect(canvas.locator('.react-flow__node[data-id="alone"]')).toContainText('2');

  // Drawing a link from MOVE-2's out-handle onto MOVE-3 makes MOVE-3 need it.
  const from = await node(2).locator('.react-flow__handle.source').boundingBox();
  const to = await node(3).boundingBox();
  await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2);
  await page.mouse.down();
  await page.mouse.move(to!.x + to!.width / 2, to!.y + to!.height / 2, { steps: 12 });
  await page.mouse.up();
  await expect.poll(() => needsOf(account, project.id, 3)).toEqual([1, 2]);
  await expect(canvas.locator('.react-flow__edge')).toHaveCount(2);
  await expect(canvas.locator('.react-flow__node[data-id="alone"]')).toContainText('1');

  // Linking it again only says so.
  const again = await node(2).locator('.react-flow__handle.source').boundingBox();
  const target = await node(3).boundingBox();
  await page.mouse.move(again!.x + again!.width / 2, again!.y + again!.height / 2);
  await page.mouse.down();
  await page.mouse.move(target!.x + target!.width / 2, target!.y + target!.height / 2, { steps: 12 });
  await page.mouse.up();
  await expect(canvas.getByRole('status')).toHaveText('MOVE-3 already needs MOVE-2.');

  // A selected link goes with Delete, once the server agrees.
  await canvas.locator('.react-flow__edge[data-id="t1-t3"] .react-flow__edge-interaction').click({ force: true });
  await page.keyboard.press('Delete');
  await expect.poll(() => needsOf(account, project.id, 3)).toEqual([2]);
  await expect(canvas.locator('.react-flow__edge')).toHaveCount(1);

  // A dragged task keeps its place in whole pixels for this person and project; Tidy up forgets it.
  const me = await callAs<{ user: { id: string } }>(account, 'GET', '/v1/me');
  const placesKey = `dovrel.canvas-places.${me.user.id}.${project.id}`;
  const start = await node(2).boundingBox();
  await page.mouse.move(start!.x + 40, start!.y + 12);
  await page.mouse.down();
  await page.mouse.move(start!.x + 40, start!.y + 140, { steps: 10 });
  await page.mouse.up();
  const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '{}'), placesKey);
  expect(Object.keys(stored)).toEqual(['t2']);
  expect(Number.isInteger(stored.t2.x) && Number.isInteger(stored.t2.y)).toBe(true);
  expect(stored.t2.y).toBeGreaterThan(70);
  await page.reload();
  await expect(node(2)).toBeVisible();
  expect((await node(2).boundingBox())!.y).toBeGreaterThan((await node(3).boundingBox())!.y + 40);
  await page.getByRole('button', { name: 'Tidy up' }).click();
  expect(await page.evaluate((k) => localStorage.getItem(k), placesKey)).toBeNull();
  await expect.poll(async () => Math.abs((await node(2).boundingBox())!.y - (await node(3).boundingBox())!.y)).toBeLessThan(2);

  // Arrow keys walk the graph; a click opens the task.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await expect(node(3).locator('.tcv-node')).toHaveClass(/sel/);
  await node(3).click();
  await expect(page).toHaveURL(/\/p\/MOVE\/tasks\/3$/);
});

test('a bug report opens on its page and its recording plays', async ({ page }) => {
  test.setTimeout(60_000);
  const account = await makeAccount(process.env.DOVREL_E2E_URL!, 'Rui Santos');
  const project = await makeProject(account, 'CART', 'Cart');
  const recording = readFileSync(path.join(root, 'devserver/seed-assets/cart-empties.webm')).toString('base64');
  const sent = await callAs<{ task: { number: number } }>(account, 'POST', `/v1/projects/${project.id}/bugs`, {
    title: 'Cart empties after signing in',
    page_url: 'https://shop.example.test/cart',
    browser: 'Chromium 131, Linux, 1280x800',
    what_happened: 'Signed in and the cart was empty.',
    steps: [
      { at: 1, kind: 'open', what: '/cart' },
      { at: 3, kind: 'click', what: 'Sign in' },
    ],
    console: [{ at: 3.5, level: 'error', text: 'TypeError: items is null' }],
    network: [
      { at: 3.2, method: 'POST', url: 'https://shop.example.test/api/cart/merge', status: 500, ms: 80, failed: true, sent: '{"token":"********"}', came_back: 'boom' },
      { at: 3.4, method: 'POST', url: 'https://shop.example.test/api/cart/merge', status: 500, ms: 70, failed: true },
    ],
    masked: 1,
    recording,
    recording_seconds: 6,
    total_seconds: 8,
  });

  await openAs(page, account, `/p/CART/tasks/${sent.task.number}`);
  await expect(page.getByText('Bug', { exact: true })).toBeVisible();
  await expect(page.getByRole('tab', { name: /Calls/ })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByText('sent twice in 200 ms')).toBeVisible();
  await expect(page.getByText('Signed in and the cart was empty.')).toBeVisible();

  const timeline = page.getByRole('slider', { name: 'Time line' });
  await expect(page.locator('video')).toHaveAttribute('src', /^blob:/);
  await expect(page.getByLabel('Position')).toHaveText('0:00 / 0:06');
  await page.getByRole('button', { name: 'Play' }).click();
  await expect(page.getByRole('button', { name: 'Pause' })).toBeVisible();
  await expect.poll(() => page.locator('video').evaluate((v: HTMLVideoElement) => v.currentTime), { timeout: 10_000 }).toBeGreaterThan(0.5);
  await page.getByRole('button', { name: 'Pause' }).click();

  // A row seeks the recording to its time (3.2 s in the test, 1.2 s into the recording).
  await page.getByRole('button', { name: /80 ms$/ }).click();
  await expect(timeline).toHaveAttribute('aria-valuetext', '0:01');
  await expect(page.getByText('boom')).toBeVisible();

  // "The task" gives the ordinary task page.
  await page.getByRole('button', { name: 'The task' }).click();
  await expect(page.getByRole('button', { name: 'The task' })).toHaveCount(0);
});
