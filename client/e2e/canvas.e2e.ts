// The Canvas in Chromium: a page served on 127.0.0.1 is added from its link with a copy kept, shown
// to the team, filed under a task, commented on and sent to Context as a memory line.
import { mkdirSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { expect, test, type Page } from '@playwright/test';
import { api, signUp } from './support/devserver.ts';

const SHOTS = process.env.DOVREL_SHOTS ?? 'test-results/canvas';

async function shoot(page: Page, name: string) {
  mkdirSync(SHOTS, { recursive: true });
  for (const look of ['dusk', 'frost']) {
    await page.evaluate((l) => document.documentElement.setAttribute('data-look', l), look);
    await page.screenshot({ path: `${SHOTS}/${name}-${look}.png` });
  }
}

let site: Server;
let pageUrl: string;
test.beforeAll(async () => {
  site = createServer((_req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(`<title>Roasting guide</title><h1>Roasting guide</h1><p>${'Light roasts keep the fruit. '.repeat(90)}</p><script>document.body.textContent = 'ran'</script>`);
  });
  await new Promise<void>((resolve) => site.listen(0, '127.0.0.1', resolve));
  pageUrl = `http://127.0.0.1:${(site.address() as AddressInfo).port}/guide`;
});
test.afterAll(async () => {
  site.closeAllConnections();
  await new Promise((resolve) => site.close(resolve));
});

test('a page on this machine is added, shown, filed, commented on and sent to Context', async ({ page }) => {
  test.setTimeout(90_000);
  const email = `cv-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}@dovrel.test`;
  const who = await signUp({ email, password: 'a long enough password 7', display_name: 'Cleo Varga', workspace_name: 'Roastery' });
  const project = await api<{ id: string; key: string }>('POST', `/v1/workspaces/${who.workspaceId}/projects`, {
    token: who.token,
    body: { name: 'Roasts', key: 'ROA', color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true },
  });
  await api('POST', `/v1/projects/${project.id}/tasks`, { token: who.token, body: { title: 'Write the roast profiles', description: null, assignee_id: null, due_on: null } });

  await page.addInitScript((t) => localStorage.setItem('dovrel.token', t), who.token);
  await page.goto(`/w/${who.slug}/p/ROA/canvas`);
  await expect(page.getByText('Nothing on this Canvas yet')).toBeVisible();

  // Added from its link, only for its sender first; the server reads the page and keeps its words.
  await page.getByRole('button', { name: 'Add a reference' }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Add a reference' });
  await dialog.getByPlaceholder('Paste a link to a page').fill(pageUrl);
  await expect(dialog.getByText('Copy kept')).toBeVisible();
  await expect(dialog.getByText(/127\.0\.0\.1 · page · 2 min read/)).toBeVisible();
  await dialog.getByRole('radio', { name: 'Only you' }).click();
  await dialog.getByPlaceholder('Optional').fill('Light roasts for the spring menu');
  await dialog.getByRole('button', { name: 'Add reference' }).click();
  await expect(page.getByText('Added, with a copy of the page')).toBeVisible();
  const panel = page.getByRole('article', { name: 'Roasting guide' });
  await expect(panel.getByText(/added by you on the Canvas · a copy is kept · only you see it/)).toBeVisible();
  await expect(page.locator('.cv-card', { hasText: 'Roasting guide' })).toContainText('only you');

  // The copy is text: the page's script never ran.
  await panel.getByRole('button', { name: 'Read the copy kept' }).click();
  const copy = page.getByRole('dialog', { name: 'Roasting guide' });
  await expect(copy.getByText(/Light roasts keep the fruit/)).toBeVisible();
  await copy.getByRole('button', { name: 'Done' }).click();

  await panel.getByRole('button', { name: 'Show the team' }).click();
  await expect(page.getByText('Shown to the team')).toBeVisible();
  await expect(panel.getByText(/only you see it/)).toBeHidden();

  await panel.getByRole('button', { name: 'File under a task' }).click();
  await page.getByRole('menuitem', { name: /ROA-1 Write the roast profiles/ }).click();
  await expect(page.getByText('Filed', { exact: true })).toBeVisible();
  await expect(page.getByRole('region', { name: 'ROA-1 Write the roast profiles' }).locator('.cv-card', { hasText: 'Roasting guide' })).toBeVisible();
  await expect(panel.getByText(/filed under ROA-1/)).toBeVisible();

  const comment = panel.getByRole('textbox', { name: 'Comment' });
  await comment.fill('Try it on the Ethiopian beans first');
  await comment.press('Enter');
  await expect(panel.getByText('Try it on the Ethiopian beans first')).toBeVisible();

  await panel.getByRole('button', { name: 'Add to Context' }).click();
  await expect(page.getByText('Sent to Context for review')).toBeVisible();
  const memory = await api<{ memory: { text: string; state: string }[] }>('GET', `/v1/projects/${project.id}/memory`, { token: who.token });
  expect(memory.memory).toContainEqual(expect.objectContaining({ text: 'Light roasts for the spring menu', state: 'suggested' }));

  await page.getByRole('tab', { name: 'Activity' }).click();
  await expect(page.getByText('You filed Roasting guide under ROA-1')).toBeVisible();
  await expect(page.getByText('You commented on Roasting guide')).toBeVisible();
  await shoot(page, 'canvas-board');
});
