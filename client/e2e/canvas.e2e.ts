// The Canvas in Chromium: a page served on 127.0.0.1 is added from its link with a copy kept, shown
// to the team, filed under a task, commented on, made a task and sent to Context as a memory line
// that is accepted there.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { expect, test, type Page } from '@playwright/test';
import { api, signUp } from './support/devserver.ts';
import { inBothLooks } from './support/account.ts';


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
  await inBothLooks(page, 'canvas-board');

  // A task made from it keeps its words and takes the reference with it.
  await page.getByRole('tab', { name: 'Reference' }).last().click();
  await panel.getByRole('button', { name: 'Make it a task' }).click();
  const made = page.getByRole('dialog', { name: 'New task from a reference' });
  await expect(made.getByRole('textbox', { name: 'Title' })).toHaveValue('Roasting guide');
  await expect(made.getByText('Create another')).toBeHidden();
  await made.getByRole('button', { name: 'Create task' }).click();
  await expect(page.getByText('Task created')).toBeVisible();
  await expect(panel.getByText(/filed under ROA-2/)).toBeVisible();

  // The memory line waits on the Context page, where a person accepts it.
  await page.goto(`/w/${who.slug}/p/ROA/context`);
  const waiting = page.locator('.rec-line.waiting', { hasText: 'Light roasts for the spring menu' });
  await expect(waiting.getByRole('link', { name: 'Read the copy that was kept' })).toBeVisible();
  await waiting.getByRole('button', { name: 'Accept' }).click();
  await expect(waiting).toBeHidden();
  await expect.poll(async () => (await api<{ memory: { text: string; state: string }[] }>('GET', `/v1/projects/${project.id}/memory`, { token: who.token })).memory.find((m) => m.text === 'Light roasts for the spring menu')?.state).toBe('accepted');
});

test('a pasted address opens "Add a reference" except in a field; a card dragged onto a task is filed, and dropped where it is sends nothing', async ({ page }) => {
  test.setTimeout(90_000);
  const email = `cv-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}@dovrel.test`;
  const who = await signUp({ email, password: 'a long enough password 7', display_name: 'Dara Quinn', workspace_name: 'Mill' });
  const project = await api<{ id: string }>('POST', `/v1/workspaces/${who.workspaceId}/projects`, {
    token: who.token,
    body: { name: 'Mill', key: 'MIL', color: '#4F8FE0', goal: null, repository: null, open_to_workspace: true },
  });
  await api('POST', `/v1/projects/${project.id}/tasks`, { token: who.token, body: { title: 'Grind sizes', description: null, assignee_id: null, due_on: null } });
  await api('POST', `/v1/projects/${project.id}/references/link`, { token: who.token, body: { url: pageUrl, title: 'Burr guide', note: '', task: null, shared: true } });

  await page.addInitScript((t) => localStorage.setItem('dovrel.token', t), who.token);
  await page.goto(`/w/${who.slug}/p/MIL/canvas`);
  const card = page.locator('.cv-card', { hasText: 'Burr guide' });
  await expect(card).toBeVisible();

  const paste = (selector: string, text: string) =>
    page.evaluate(
      ([sel, value]) => {
        const data = new DataTransfer();
        data.setData('text/plain', value);
        document.querySelector(sel)!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      },
      [selector, text] as const,
    );
  await paste('input[aria-label="Search the Canvas"]', 'https://example.org/beans');
  await expect(page.getByRole('dialog', { name: 'Add a reference' })).toBeHidden();
  await paste('.cv-surface', 'not an address');
  await expect(page.getByRole('dialog', { name: 'Add a reference' })).toBeHidden();
  await paste('.cv-surface', 'https://93.184.216.34/beans');
  const dialog = page.getByRole('dialog', { name: 'Add a reference' });
  await expect(dialog.getByPlaceholder('Paste a link to a page')).toHaveValue('https://93.184.216.34/beans');
  await expect(dialog.getByText('No copy: this server reads only pages on its own machine. The link is kept.')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();

  const fileCalls = async () =>
    (await api<{ requests: { method: string; path: string }[] }>('GET', '/dev/requests')).requests.filter((r) => r.method === 'POST' && r.path.endsWith('/file') && r.path.includes(project.id)).length;
  const dragTo = async (target: { x: number; y: number }, which = card) => {
    const box = (await which.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) await page.mouse.move(box.x + box.width / 2 + ((target.x - box.x - box.width / 2) * i) / 8, box.y + box.height / 2 + ((target.y - box.y - box.height / 2) * i) / 8);
    await page.mouse.up();
  };
  const frame = page.getByRole('region', { name: 'MIL-1 Grind sizes' });
  await expect(frame).toBeHidden();
  // A task's frame shows once something is filed under it; before that, drop on "Not filed yet" itself.
  const unfiled = page.getByRole('region', { name: 'Not filed yet' });
  const ub = (await unfiled.boundingBox())!;
  await dragTo({ x: ub.x + ub.width - 10, y: ub.y + 20 });
  await page.waitForTimeout(500);
  expect(await fileCalls()).toBe(0);

  // Filing from the panel's menu makes the frame; dragging back to "Not filed yet" takes it out.
  await card.click();
  await page.getByRole('article', { name: 'Burr guide' }).getByRole('button', { name: 'File under a task' }).click();
  await page.getByRole('menuitem', { name: /MIL-1 Grind sizes/ }).click();
  await expect(frame.locator('.cv-card', { hasText: 'Burr guide' })).toBeVisible();
  await api('POST', `/v1/projects/${project.id}/references/link`, { token: who.token, body: { url: pageUrl, title: 'Second page', note: '', task: null, shared: true } });
  await page.reload();
  const before = await fileCalls();
  const fb = (await frame.boundingBox())!;
  await dragTo({ x: fb.x + fb.width - 10, y: fb.y + 15 });
  await page.waitForTimeout(500);
  expect(await fileCalls()).toBe(before);
  const ub2 = (await page.getByRole('region', { name: 'Not filed yet' }).boundingBox())!;
  await dragTo({ x: ub2.x + ub2.width - 10, y: ub2.y + 15 });
  await expect(page.getByText('Taken out of its task')).toBeVisible();
  await expect(page.getByRole('region', { name: 'Not filed yet' }).locator('.cv-card', { hasText: 'Burr guide' })).toBeVisible();
  expect(await fileCalls()).toBe(before + 1);

  // And the other way: an unfiled card dropped on a task's frame is filed under it.
  const second = page.locator('.cv-card', { hasText: 'Second page' });
  await card.click();
  await page.getByRole('article', { name: 'Burr guide' }).getByRole('button', { name: 'File under a task' }).click();
  await page.getByRole('menuitem', { name: /MIL-1 Grind sizes/ }).click();
  await expect(frame.locator('.cv-card', { hasText: 'Burr guide' })).toBeVisible();
  const fb2 = (await frame.boundingBox())!;
  await dragTo({ x: fb2.x + fb2.width - 10, y: fb2.y + 15 }, second);
  await expect(frame.locator('.cv-card', { hasText: 'Second page' })).toBeVisible();
  expect(await fileCalls()).toBe(before + 3);
});
