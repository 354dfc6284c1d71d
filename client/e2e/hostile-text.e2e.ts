// Text that any member or agent can write, drawn on every reader's screen: texts that cost the
// Markdown parser dearly show as written, the rest of the session and the frame stay alive, and the
// page never freezes on them. Parsed, these texts stall a tab for 9 to 60 seconds; shown as written
// they cost about what an ordinary turn does, so the bound here only leaves room for a busy machine.
import { expect, test, type Page } from '@playwright/test';
import { callAs as call, makeAccount, makeProject } from './support/account.ts';
import { startEchoMachine, type EchoMachine } from './support/echo-machine.ts';
import { HOSTILE_TEXTS } from './support/hostile-text.ts';

/** No single task may take this long while the texts are drawn. */
const FREEZE_MS = 1000;

let machine: EchoMachine | null = null;
test.afterEach(async () => {
  await machine?.stop();
  machine = null;
});

/** Long tasks of the page from now on, in milliseconds. */
async function watchLongTasks(page: Page): Promise<void> {
  await page.evaluate(() => {
    const seen: number[] = [];
    (window as unknown as { __longTasks: number[] }).__longTasks = seen;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) seen.push(Math.round(entry.duration));
    }).observe({ type: 'longtask' });
  });
}

const longTasks = (page: Page) => page.evaluate(() => (window as unknown as { __longTasks: number[] }).__longTasks);

for (const [name, hostile] of HOSTILE_TEXTS) {
  test(`${name} in a prompt and in the agent's reply shows as written, and the page lives`, async ({ page }) => {
    test.setTimeout(60_000);
    const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!);
    const project = await makeProject(account);
    machine = await startEchoMachine(account.email, account.base);
    const session = await call<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
      prompt: 'Make the **checkout** faster',
      machine_id: machine.machineId,
      agent: machine.agent,
      folder: '',
    });

    await page.goto(`${account.base}/sign-in`);
    await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
    await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${session.id}`);
    // The first prompt and its echo are drawn as Markdown.
    await expect(page.locator('strong', { hasText: 'checkout' })).toHaveCount(2, { timeout: 15_000 });
    await expect(page.getByRole('button', { name: 'Stop' })).toHaveCount(0, { timeout: 15_000 });

    // What drawing an ordinary turn costs this page on this machine right now, for the message.
    await watchLongTasks(page);
    await call(account, 'POST', `/v1/sessions/${session.id}/prompt`, { text: 'A **second** step' });
    await expect(page.locator('strong', { hasText: 'second' })).toHaveCount(2, { timeout: 15_000 });
    await expect(page.getByRole('button', { name: 'Stop' })).toHaveCount(0, { timeout: 15_000 });
    await page.waitForTimeout(300);
    const ordinary = Math.max(0, ...(await longTasks(page)));
    await page.evaluate(() => (window as unknown as { __longTasks: number[] }).__longTasks.splice(0));

    await call(account, 'POST', `/v1/sessions/${session.id}/prompt`, { text: hostile });

    // The reply shows the text as written, and the frame lives on.
    const asWritten = page.locator('.md-plain').filter({ hasText: hostile.slice(0, 200) });
    await expect(asWritten.last()).toBeVisible({ timeout: 15_000 });
    await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
    await expect(page.getByRole('textbox', { name: 'Message' })).toBeEditable();
    await page.waitForTimeout(300);
    const tasks = await longTasks(page);
    expect(Math.max(0, ...tasks), `long tasks: ${tasks.join(', ')} ms; an ordinary turn: ${ordinary} ms`).toBeLessThan(FREEZE_MS);

    // A very long text shows its start, and all of it when asked.
    const reply = asWritten.last();
    const more = reply.getByRole('button', { name: 'Show all of it' });
    if (hostile.length > 4000) await more.click();
    await expect(more).toHaveCount(0);
    expect(await reply.textContent()).toBe(hostile);

    // Further up, the first messages are still drawn.
    const first = page.locator('strong', { hasText: 'checkout' });
    await reply.hover();
    await expect
      .poll(async () => {
        await page.mouse.wheel(0, -2000);
        return first.count();
      })
      .toBe(2);
    await expect(page.locator('strong', { hasText: 'second' })).toHaveCount(2);
  });
}
