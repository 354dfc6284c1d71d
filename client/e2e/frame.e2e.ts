import { expect, test } from '@playwright/test';
import { DEMO, demoToken, freshAccount, hostCalls, signedIn, standInHost } from './support/frame';
import { devRequests } from './support/server';

const home = `/w/${DEMO.slug}/p/STO/home`;
const look = (page: import('@playwright/test').Page) => page.locator('html').getAttribute('data-look');

test('the look: "system" follows the colour scheme live; a chosen look stays', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.goto(home);
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await expect.poll(() => look(page)).toBe('dusk');
  await page.emulateMedia({ colorScheme: 'light' });
  await expect.poll(() => look(page)).toBe('frost');

  await page.getByRole('button', { name: 'Account' }).click();
  await page.getByRole('menuitemradio', { name: 'Dusk' }).click();
  await expect.poll(() => look(page)).toBe('dusk');
  expect(await page.evaluate(() => localStorage.getItem('dovrel.look'))).toBe('dusk');
  await page.emulateMedia({ colorScheme: 'light' });
  await page.reload();
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await expect.poll(() => look(page)).toBe('dusk');

  await page.keyboard.press('Control+k');
  await page.getByRole('option', { name: 'Switch to Frost' }).click();
  await expect.poll(() => look(page)).toBe('frost');

  await page.getByRole('button', { name: 'Account' }).click();
  await page.getByRole('menuitemradio', { name: 'System' }).click();
  await page.emulateMedia({ colorScheme: 'dark' });
  await expect.poll(() => look(page)).toBe('dusk');
});

test('Ctrl+K opens the palette, finds by name and opens the pick; Ctrl+K again closes it', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.goto(`/w/${DEMO.slug}/inbox`);
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await page.keyboard.press('Control+k');
  const palette = page.getByRole('dialog', { name: 'Find or do anything' });
  await expect(palette).toBeVisible();
  await expect(palette.getByRole('option', { name: 'New task C' })).toBeVisible();
  await expect(palette.getByText('Type to find tasks, sessions, bots, people and projects')).toBeVisible();

  await page.keyboard.type('zzqx');
  await expect(palette.getByText('Nothing matches “zzqx”')).toBeVisible();
  await expect(palette.getByText('Nothing found by name')).toBeVisible();
  expect((await devRequests()).some((r) => r.method === 'GET' && /^\/v1\/workspaces\/[^/]+\/find$/.test(r.path))).toBe(true);

  await page.getByRole('combobox', { name: 'Find or do anything' }).fill('billing serv');
  const first = palette.getByRole('option').first();
  await expect(first).toHaveText(/Billing Service/);
  await expect(first).toHaveAttribute('aria-selected', 'true');
  await expect(palette.getByText(/^Finds across /)).toBeVisible();
  await page.keyboard.press('ArrowUp');
  await expect(first).toHaveAttribute('aria-selected', 'false');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await expect(palette).toBeHidden();
  await expect(page).toHaveURL(/\/w\/northwind-labs\/p\/BIL\/home$/);

  await page.keyboard.press('Control+k');
  await expect(palette).toBeVisible();
  await page.keyboard.press('Control+k');
  await expect(palette).toBeHidden();
});

test('"?" opens the keyboard shortcuts dialog, but not from a text field', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.goto(home);
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await page.keyboard.press('?');
  const dialog = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await expect(dialog).toBeVisible();
  await expect(dialog.getByText('Keys work anywhere but in a text field.')).toBeVisible();
  for (const group of ['Anywhere', 'Go to', 'Dore']) await expect(dialog.getByRole('region', { name: group })).toBeVisible();
  await expect(dialog.getByText('Reply to or edit the message under the pointer')).toBeVisible();
  await expect(dialog.getByRole('region', { name: 'Anywhere' }).getByText('Ctrl').first()).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();

  await page.keyboard.press('Control+k');
  await page.keyboard.type('?');
  await expect(page.getByRole('combobox', { name: 'Find or do anything' })).toHaveValue('?');
  await expect(dialog).toBeHidden();
});

test('a second notice replaces the first and lasts 6 s from its own start', async ({ page }) => {
  const account = await freshAccount();
  await signedIn(page, account.token);
  await page.goto(`/w/${account.slug}/settings/appearance`);
  const hold = page.getByRole('switch', { name: 'Hold to approve' });
  await hold.click();
  await expect(page.getByRole('status').filter({ hasText: 'A press approves now' })).toBeVisible();
  await page.waitForTimeout(3000);
  await hold.click();
  const second = page.getByRole('status').filter({ hasText: 'Approving takes a held press again' });
  await expect(second).toBeVisible();
  const shownAt = Date.now();
  await expect(page.getByText('A press approves now')).toHaveCount(0);
  // Past the first notice's own 6 s the second still shows; it goes 6 s after it appeared.
  await page.waitForTimeout(4000);
  await expect(second).toBeVisible();
  await expect(second).toBeHidden({ timeout: 4000 });
  expect(Date.now() - shownAt).toBeGreaterThanOrEqual(5500);
});

test('at 1099 px the panel folds away and opens over the content; Escape closes it unless a menu is open', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.setViewportSize({ width: 1100, height: 800 });
  await page.goto(home);
  const panel = page.getByRole('complementary');
  await expect(panel).toBeVisible();
  await expect(page.getByRole('separator', { name: 'Panel width' })).toBeVisible();

  await page.setViewportSize({ width: 1099, height: 800 });
  await expect(panel).toBeHidden();
  await page.getByRole('button', { name: 'Ask your agent' }).click();
  await expect(page.getByRole('complementary', { name: 'Your agent' })).toBeVisible();
  // The overlay slides in; once settled it lies inside the window.
  await expect
    .poll(async () => {
      const box = await page.getByRole('complementary').boundingBox();
      return box ? box.x + box.width : Infinity;
    })
    .toBeLessThanOrEqual(1099);

  // Opened from the keyboard: a press outside the panel would itself close the overlay.
  await page.getByRole('button', { name: 'Account' }).focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('menu', { name: 'Account' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('menu', { name: 'Account' })).toBeHidden();
  await expect(page.getByRole('complementary')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('complementary')).toBeHidden();

  await page.getByRole('button', { name: 'Ask your agent' }).click();
  await expect(page.getByRole('complementary')).toBeVisible();
  // A press on the page beside it closes the overlay.
  await page.getByRole('heading', { name: 'What agents finished', level: 2 }).click();
  await expect(page.getByRole('complementary')).toBeHidden();
  await page.getByRole('button', { name: 'Ask your agent' }).click();
  await page.setViewportSize({ width: 1300, height: 800 });
  await expect(page.getByRole('complementary', { name: 'Details' })).toBeVisible();
  await page.setViewportSize({ width: 1000, height: 800 });
  await expect(page.getByRole('complementary')).toBeHidden();
});

const panelBox = async (page: import('@playwright/test').Page) => (await page.getByRole('complementary').boundingBox())!;

for (const width of [1000, 800]) {
  test(`at ${width} px the folded panel opens at its width, and both its sides can be used`, async ({ page }) => {
    await signedIn(page, await demoToken());
    await page.setViewportSize({ width, height: 800 });
    await page.goto(home);
    await page.getByRole('button', { name: 'Ask your agent' }).click();
    const panel = page.getByRole('complementary');
    await expect(panel).toBeVisible();
    // Settled after its slide: 360 px wide, inside the window and clear of the rail.
    await expect.poll(async () => Math.round((await panelBox(page)).width)).toBe(360);
    const box = await panelBox(page);
    expect(box.x).toBeGreaterThan(56);
    expect(box.x + box.width).toBeLessThanOrEqual(width);

    await panel.getByRole('radio', { name: 'Details' }).click();
    await expect(page.getByRole('complementary', { name: 'Details' }).getByRole('button', { name: 'Hide the panel' })).toBeVisible();
    await page.getByRole('radio', { name: 'Your agent' }).click();
    await expect(page.getByRole('complementary', { name: 'Your agent' }).getByRole('heading', { name: 'Your agent' })).toBeVisible();
  });
}

test('narrowing the window clamps the panel to half of it; widening gives the kept width back', async ({ page }) => {
  await signedIn(page, await demoToken(), { 'dovrel.panel-width': '640' });
  await page.setViewportSize({ width: 1400, height: 800 });
  await page.goto(home);
  const grip = page.getByRole('separator', { name: 'Panel width' });
  await expect.poll(async () => Math.round((await panelBox(page)).width)).toBe(640);

  await page.setViewportSize({ width: 1150, height: 800 });
  await expect.poll(async () => Math.round((await panelBox(page)).width)).toBe(575);
  await expect(grip).toHaveAttribute('aria-valuenow', '575');
  await expect(grip).toHaveAttribute('aria-valuemax', '575');
  // A resize of the window is not a choice of width: the kept one stays.
  expect(await page.evaluate(() => localStorage.getItem('dovrel.panel-width'))).toBe('640');

  await page.setViewportSize({ width: 1400, height: 800 });
  await expect.poll(async () => Math.round((await panelBox(page)).width)).toBe(640);
});

test('a stored "sidebar hidden" does not take the rail away: it starts shown', async ({ page }) => {
  await signedIn(page, await demoToken(), { 'dovrel.sidebar-hidden': '1' });
  await page.goto(home);
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Find or do anything' })).toBeVisible();
});

test('G then T opens Tasks within 1.5 s; with a two-second pause it does nothing', async ({ page }) => {
  await signedIn(page, await demoToken());
  await page.goto(home);
  await expect(page.getByRole('navigation', { name: 'Places' })).toBeVisible();
  await page.keyboard.press('g');
  await page.waitForTimeout(2000);
  await page.keyboard.press('t');
  await page.waitForTimeout(300);
  await expect(page).toHaveURL(/\/p\/STO\/home$/);
  await page.keyboard.press('g');
  await page.keyboard.press('t');
  await expect(page).toHaveURL(/\/p\/STO\/tasks$/);
  await expect(page.getByRole('link', { name: 'Tasks' })).toHaveAttribute('aria-current', 'page');
});

test.describe('inside the desktop program (a stand-in bridge, Linux)', () => {
  test.use({ userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)' });

  test('draws GNOME buttons, reports the radius 15, and hands toolbar presses and corner drags to the shell', async ({ page }) => {
    await standInHost(page, { window_button_layout: 'appmenu:minimize,maximize,close', window_is_maximized: false });
    await signedIn(page, await demoToken());
    await page.goto(home);
    await expect(page.locator('html')).toHaveAttribute('data-os', 'ubuntu');
    const buttons = page.getByRole('group', { name: 'Window buttons' });
    await expect(buttons).toHaveClass(/wc-gnome/);
    await expect(buttons.getByRole('button')).toHaveText(['', '', '']);
    for (const name of ['Minimise', 'Maximise', 'Close']) await expect(buttons.getByRole('button', { name })).toBeVisible();
    await expect.poll(async () => (await hostCalls(page)).filter((c) => c.command === 'set_corner_radius')).toEqual([
      { command: 'set_corner_radius', args: { radius: 15 } },
    ]);

    const title = page.locator('.toolbar-title');
    const box = (await title.boundingBox())!;
    // A click on the title is only a click; a press and drag past the threshold moves from the press point.
    await page.mouse.move(box.x + 4, box.y + 4);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.down();
    await page.mouse.move(box.x + 40, box.y + 20, { steps: 4 });
    await page.mouse.up();
    await page.getByRole('button', { name: 'Find or do anything' }).click();
    await page.keyboard.press('Escape');
    // The middle of the 14 px corner: its outermost pixels lie outside the window's rounded shape.
    const viewport = page.viewportSize()!;
    await page.mouse.move(viewport.width - 7, viewport.height - 7);
    await page.mouse.down();
    await page.mouse.up();
    await buttons.getByRole('button', { name: 'Close' }).click();
    const sent = (await hostCalls(page)).filter((c) => !['window_is_maximized', 'window_is_fullscreen', 'set_corner_radius', 'window_button_layout'].includes(c.command));
    expect(sent).toEqual([
      { command: 'start_window_move', args: { x: Math.round(box.x + 4), y: Math.round(box.y + 4) } },
      { command: 'start_window_resize', args: { edge: 'SouthEast', x: viewport.width - 7, y: viewport.height - 7 } },
      { command: 'window_close', args: null },
    ]);
  });
});
