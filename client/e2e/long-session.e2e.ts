// A long session in Chromium: the whole conversation is one scroll, so turning the wheel to the top
// reaches the first message; the reader's place holds while rows above are measured and while new
// events arrive; and the end is followed again once the reader returns to it.
import { expect, test, type Page } from '@playwright/test';
import { makeAccount } from './support/account.ts';
import { appendUpdates, idleSession, makeProject, plainTurns } from './support/long-session.ts';
import { startRunner, type TestRunner } from './support/runner.ts';

let runner: TestRunner | null = null;
test.afterEach(async () => {
  await runner?.remove();
  runner = null;
});

const TURNS = 300;

/** Where a prompt's bubble sits, relative to the top of the scrolled area; null when it is not drawn. */
const bubbleTop = (page: Page, text: string) =>
  page.evaluate((t) => {
    const el = document.querySelector('.sess-scroll')!;
    const bubble = [...el.querySelectorAll('.bubble')].find((b) => b.textContent?.includes(t));
    return bubble ? bubble.getBoundingClientRect().top - el.getBoundingClientRect().top : null;
  }, text);

const scrollTop = (page: Page) => page.evaluate(() => document.querySelector('.sess-scroll')!.scrollTop);

test('a long session scrolls to its first message in one go and keeps the reader in place', async ({ page }) => {
  test.setTimeout(120_000);
  const account = await makeAccount(test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!, 'Lena Hart');
  const project = await makeProject(account, 'LONG', 'Long');
  runner = await startRunner({ email: account.email, name: 'Lena laptop', paceMs: 5 });
  const id = await idleSession(account, project.id, 'Read the whole history');
  await appendUpdates(account.base, id, plainTurns(TURNS));

  await page.goto(`${account.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  await page.goto(`${account.base}/w/${account.slug}/p/${project.key}/sessions/${id}`);

  // It opens at the end.
  const last = page.locator('.bubble', { hasText: `Turn ${TURNS - 1}: change the next part` });
  await expect(last).toBeInViewport();

  // One turn of the wheel as far as the conversation is long reaches its first message, once the
  // earlier messages are in.
  const scroller = page.locator('.sess-scroll');
  await expect(scroller).not.toHaveAttribute('aria-busy', /.*/, { timeout: 20_000 });
  const box = (await scroller.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, -((await scrollTop(page)) + 10_000));
  await expect(page.locator('.bubble', { hasText: 'Read the whole history' })).toBeInViewport();
  await expect.poll(() => scrollTop(page)).toBe(0);

  // A little further down, the reader's place holds while the rows around it are measured.
  await page.mouse.wheel(0, 6_000);
  await expect.poll(() => page.evaluate(() => document.querySelectorAll('.sess-scroll .bubble').length)).toBeGreaterThan(0);
  // A message wholly on screen to hold on to; rows may still be arriving, so ask until one is there.
  const findAnchor = () =>
    page.evaluate(() => {
      const el = document.querySelector('.sess-scroll')!;
      const box = el.getBoundingClientRect();
      const bubble = [...el.querySelectorAll('.bubble')].find((b) => {
        const r = b.getBoundingClientRect();
        return r.top > box.top + 40 && r.bottom < box.bottom - 40;
      });
      return bubble?.textContent?.match(/Turn \d+:/)?.[0] ?? null;
    });
  let anchor: string | null = null;
  await expect.poll(async () => (anchor = await findAnchor())).not.toBeNull();
  const before = await bubbleTop(page, anchor!);
  await page.waitForTimeout(600);
  expect(Math.abs((await bubbleTop(page, anchor!))! - before!)).toBeLessThan(2);

  // New events at the end do not move the reader who is reading earlier ones.
  await appendUpdates(account.base, id, [
    { type: 'prompt', text: 'A new message while you read', attached: [] },
    { type: 'agent_text', text: 'Working on it.' },
  ]);
  await page.waitForTimeout(800);
  expect(Math.abs((await bubbleTop(page, anchor!))! - before!)).toBeLessThan(2);

  // Back at the end, it follows what arrives.
  await page.mouse.wheel(0, 10_000_000);
  await expect(page.locator('.bubble', { hasText: 'A new message while you read' })).toBeInViewport();
  await appendUpdates(account.base, id, [...plainTurns(2).slice(1), { type: 'prompt', text: 'And one more after that', attached: [] }]);
  await expect(page.locator('.bubble', { hasText: 'And one more after that' })).toBeInViewport();
});
