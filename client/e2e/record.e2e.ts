// The project's context and record in Chromium: a page served on this machine is added to the
// Canvas and shown to the team, a memory line from it waits on the Context page and is accepted
// there, History search finds it, and the record is exported as a .zip.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { expect, test } from '@playwright/test';
import { unzipSync, strFromU8 } from 'fflate';
import { callAs, inBothLooks, makeAccount, makeProject, openAs } from './support/account.ts';

let site: Server | null = null;
test.afterEach(async () => {
  await new Promise((resolve) => (site ? site.close(resolve) : resolve(null)));
  site = null;
});

test('a memory line from a page is accepted on the Context page, found in History and exported', async ({ page }) => {
  test.setTimeout(90_000);
  const base = test.info().project.use.baseURL ?? process.env.DOVREL_E2E_URL!;
  const account = await makeAccount(base, 'Noor Haddad');
  const project = await makeProject(account, 'ROAST', 'Roastery');
  site = createServer((_, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<html><head><title>Grind sizes</title></head><body><h1>Grind sizes</h1><p>Espresso wants a fine grind; filter wants medium.</p></body></html>');
  });
  await new Promise<void>((resolve) => site!.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${(site.address() as AddressInfo).port}/grind`;
  const added = await callAs<{ reference: { id: string } }>(account, 'POST', `/v1/projects/${project.id}/references/link`, {
    url,
    title: 'Grind sizes',
    note: 'Keep this handy',
    task: null,
    shared: true,
  });
  await callAs(account, 'POST', `/v1/projects/${project.id}/references/${added.reference.id}/memory`, { text: 'Espresso wants a fine grind; filter wants a medium one.' });

  await openAs(page, account, `/w/${account.slug}/p/ROAST/context`);
  const waiting = page.locator('.rec-line.waiting').filter({ hasText: 'Espresso wants a fine grind' });
  await expect(waiting).toBeVisible({ timeout: 20_000 });
  await expect(waiting).toContainText('From a page you sent, 127.0.0.1');
  await expect(waiting.getByRole('link', { name: 'Read the copy that was kept' })).toHaveAttribute('href', `/w/${account.slug}/p/ROAST/canvas/${added.reference.id}`);
  await expect(page.getByRole('region', { name: 'What an agent reads' })).toContainText('0 lines kept');
  await inBothLooks(page, 'context-waiting');
  await waiting.getByRole('button', { name: 'Accept' }).click();
  // The line moves to the kept lines when the server's event arrives, and the agent is told it.
  const kept = page.locator('.rec-line:not(.waiting)').filter({ hasText: 'Espresso wants a fine grind' });
  await expect(kept).toBeVisible();
  await expect(kept).toContainText('from a page on 127.0.0.1 · accepted by you');
  await expect(page.getByText('Nothing waits. What an agent suggests from its session shows here until a person keeps it.')).toBeVisible();
  await expect(page.getByRole('region', { name: 'What an agent reads' })).toContainText('1 line kept');
  const context = await callAs<{ text: string }>(account, 'GET', `/v1/projects/${project.id}/context`);
  expect(context.text).toContain('Espresso wants a fine grind');

  await page.getByRole('button', { name: 'More' }).click();
  await page.getByRole('menuitem', { name: 'Every change, in History' }).click();
  await expect(page).toHaveURL(/\/p\/ROAST\/history/);
  await expect(page.locator('.hist-row').filter({ hasText: 'accepted a memory' })).toBeVisible({ timeout: 20_000 });
  await page.getByLabel('Search the record').fill('espresso gri');
  const found = page.getByRole('region', { name: 'Found' });
  await expect(found).toContainText('kept a memory line: Espresso wants a fine grind');
  await expect(found.locator('mark').first()).toHaveText('Espresso');
  await expect(page.getByRole('button', { name: '1 memory line' })).toBeVisible();
  await inBothLooks(page, 'history-search');

  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Export the record' });
  await expect(dialog).toContainText('1 accepted');
  await dialog.getByLabel('JSON').check();
  const download = page.waitForEvent('download');
  await dialog.getByRole('button', { name: 'Export' }).click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/^roast-record-\d{4}-\d{2}-\d{2}\.zip$/);
  const saved = test.info().outputPath('record.zip');
  await file.saveAs(saved);
  const { readFileSync } = await import('node:fs');
  const files = unzipSync(new Uint8Array(readFileSync(saved)));
  expect(Object.keys(files).sort()).toEqual(['changelog.json', 'decisions.json', 'memory.json', 'reports.json']);
  expect(JSON.parse(strFromU8(files['memory.json']))[0].text).toBe('Espresso wants a fine grind; filter wants a medium one.');
  await expect(page.getByText('Exported')).toBeVisible();
});
