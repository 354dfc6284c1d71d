// The signed-in frame's code is fetched apart from the sign-in screen: not on that screen, at once
// beside `me` when a token is stored, and a fetch that fails can be tried again.
import { expect, test, type Page } from '@playwright/test';
import { freshAccount, makeProject, signedIn } from './support/frame';
import { mailCount, newAccount, newestMail } from './support/signin';

// Texts that live only in the code of the frame, the account pages, the passkey dialogs and the phone
// approval page: their presence in a fetched script says that code was fetched, whatever its file name.
const MARKERS = {
  frame: 'Find or do anything',
  account: 'Your name is saved',
  passkeys: 'Add a passkey first',
  phone: 'Approve Prod secrets',
} as const;

/** Records the text of every script the page fetches. */
function scripts(page: Page): string[] {
  const texts: string[] = [];
  page.on('response', async (response) => {
    if (!new URL(response.url()).pathname.endsWith('.js')) return;
    try {
      texts.push(await response.text());
    } catch {
      // An aborted or vanished response has no text to check.
    }
  });
  return texts;
}

const fetched = (texts: string[]) => Object.entries(MARKERS).filter(([, marker]) => texts.some((t) => t.includes(marker))).map(([name]) => name);

const places = (page: Page) => page.getByRole('navigation', { name: 'Places' });

test('the sign-in screen fetches no frame, account or passkey code; signing in fetches it and shows the frame', async ({ page }) => {
  const texts = scripts(page);
  const account = await newAccount('split');
  await makeProject(account.token, account.workspaceId, 'Split', 'SPL');
  await page.goto('/sign-in');
  await expect(page.getByRole('button', { name: 'Continue with email' })).toBeEnabled();
  await page.waitForLoadState('networkidle');
  expect(texts.length).toBeGreaterThan(0);
  expect(fetched(texts)).toEqual([]);

  const before = await mailCount(account.email);
  await page.getByLabel('Email').fill(account.email);
  await page.getByRole('button', { name: 'Continue with email' }).click();
  await page.getByLabel('Code').pressSequentially((await newestMail(account.email, before)).code!);
  await expect(page).toHaveURL(new RegExp(`/w/${account.slug}`));
  await expect(places(page)).toBeVisible();
  expect(fetched(texts)).toEqual(expect.arrayContaining(['frame', 'account', 'passkeys']));
});

test('a start with a stored token asks for me before drawing anything, and fetches the frame code while it is on its way', async ({ page }) => {
  const texts = scripts(page);
  const { token, slug } = await freshAccount();
  await signedIn(page, token);
  await page.addInitScript(() => {
    // When the page first draws into its root.
    new MutationObserver((_, observer) => {
      if (!document.getElementById('root')?.firstChild) return;
      (window as unknown as { drawnAt: number }).drawnAt = performance.now();
      observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  });
  let frameBeforeMe = false;
  await page.route('**/v1/me', async (route) => {
    // Hold the answer until the frame's code has arrived; without an early fetch it never does.
    const until = Date.now() + 10_000;
    while (Date.now() < until && !(frameBeforeMe = fetched(texts).includes('frame'))) await new Promise((r) => setTimeout(r, 50));
    await route.continue();
  });
  await page.goto(`/w/${slug}/inbox`);
  await expect(places(page)).toBeVisible({ timeout: 15_000 });
  expect(frameBeforeMe).toBe(true);
  const { meAt, drawnAt } = await page.evaluate(() => ({
    meAt: performance.getEntriesByType('resource').find((e) => new URL(e.name).pathname === '/v1/me')?.startTime,
    drawnAt: (window as unknown as { drawnAt?: number }).drawnAt,
  }));
  expect(meAt).toBeDefined();
  expect(drawnAt).toBeDefined();
  expect(meAt!).toBeLessThan(drawnAt!);
});

test('frame code that does not arrive shows the failure, and Try again opens the frame', async ({ page }) => {
  const { token, slug } = await freshAccount();
  await signedIn(page, token);
  let refused = 0;
  const refuse = async (route: import('@playwright/test').Route) => {
    const response = await route.fetch();
    if ((await response.text()).includes(MARKERS.frame)) {
      refused++;
      await route.abort('connectionrefused');
    } else await route.fulfill({ response });
  };
  await page.route('**/*.js', refuse);
  await page.goto(`/w/${slug}/inbox`);
  await expect(page.getByRole('alert')).toHaveText(/Could not load this\./);
  expect(refused).toBeGreaterThan(0);
  await expect(places(page)).toBeHidden();

  await page.unroute('**/*.js', refuse);
  await page.getByRole('button', { name: 'Try again' }).click();
  await expect(places(page)).toBeVisible();
  await expect(page.getByRole('alert')).toBeHidden();
});
