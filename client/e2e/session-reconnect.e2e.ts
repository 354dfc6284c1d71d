// The session stream drops while the turn ends and the session is renamed: once the stream is back,
// the header shows what the server says now, not what it said before the break.
import { expect, test, type WebSocketRoute } from '@playwright/test';
import { callAs, makeAccount, makeProject } from './support/account.ts';
import { idleSession } from './support/long-session.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

test('after a stream break the header shows the turn that ended and the new name', async ({ page }) => {
  test.setTimeout(90_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Nora Quill');
  const project = await makeProject(account, 'GAP', 'Gap');
  // A slow pace, so the turn is still running when the stream is cut.
  runner = await startRunner({ email: account.email, name: 'Nora laptop', paceMs: 600 });
  const id = await idleSession(account, project.id, 'Before the break');

  // The session stream goes through here, so the test can cut it and keep it down for a while.
  let down = false;
  let caughtUp = 0;
  const open: WebSocketRoute[] = [];
  await page.routeWebSocket(/\/v1\/sessions\/[^/]+\/stream$/, (ws) => {
    if (down) {
      void ws.close();
      return;
    }
    const server = ws.connectToServer();
    server.onMessage((message) => {
      if (typeof message === 'string' && message.includes('"caught_up"')) caughtUp++;
      ws.send(message);
    });
    open.push(ws);
  });

  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${id}`);
  const title = page.locator('.toolbar-title');
  const pill = page.locator('.toolbar .pill');
  const stop = page.locator('header').getByRole('button', { name: 'Stop', exact: true });
  await expect(title).toHaveText('Before the break');
  await expect(pill).toHaveText('Idle');
  await expect.poll(() => caughtUp).toBe(1);

  await callAs(account, 'POST', `/v1/sessions/${id}/prompt`, { text: 'One more change, please', attachments: [] });
  await expect(pill).toHaveText('Running');
  await expect(stop).toBeVisible();

  // The break: the turn ends and the session is renamed while nothing reaches the page.
  down = true;
  for (const ws of open.splice(0)) await ws.close();
  for (let i = 0; i < 300; i++) {
    const { session } = await callAs<{ session: { state: string } }>(account, 'GET', `/v1/sessions/${id}?tail=0`);
    if (session.state === 'idle') break;
    await page.waitForTimeout(100);
  }
  await callAs(account, 'POST', `/v1/sessions/${id}/rename`, { title: 'After the break' });
  await page.waitForTimeout(300);
  await expect(pill).toHaveText('Running');

  // Back: the header follows the server.
  down = false;
  await expect.poll(() => caughtUp, { timeout: 15_000 }).toBe(2);
  await expect(title).toHaveText('After the break', { timeout: 15_000 });
  await expect(pill).toHaveText('Idle');
  await expect(stop).toHaveCount(0);
});
