// Text that any member or agent can write, drawn in a real session: each hostile text is typed into
// the session page's composer and sent, and a machine that echoes every turn sends it back as the
// agent's reply, so the page draws it twice. Prints the longest main-thread task (Chromium trace)
// from Send until both are drawn and the turn is over, against an ordinary Markdown turn sent the
// same way in the same run, and whether the rail and the composer were still there afterwards.
// Goal: no frame over 200 ms.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type CDPSession, type Page } from '@playwright/test';
import { build } from 'vite';
import { callAs, makeAccount, makeProject, type Account } from '../../client/e2e/support/account.ts';
import { startEchoMachine } from '../../client/e2e/support/echo-machine.ts';
import { HOSTILE_TEXTS, times } from '../../client/e2e/support/hostile-text.ts';
import { createServer } from '../../devserver/src/server.ts';
import { demoPassword, seedFor } from '../../devserver/src/store/seed.ts';
import { Store } from '../../devserver/src/store/store.ts';
import { PAGE_PROBES } from '../session-long/page-probes.ts';
import { longestTask, startTrace, stopTrace } from '../session-long/trace.ts';

const GOAL_MS = 200;
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const ALL: [string, string][] = [
  ...HOSTILE_TEXTS,
  ['64,000 plain characters', times('The reader keeps reading plain words here. ', 64_000)],
];

// BENCH_ONLY=plain runs only the texts whose name holds that word.
const HOSTILE = ALL.filter(([name]) => name.includes(process.env.BENCH_ONLY ?? ''));

const ordinary = (n: number) =>
  [`Ordinary turn ${n}: make the **checkout** faster`, '', '- cache the *price* lookups', '- batch the `tax` calls', '', '> measured on the [staging](https://example.test) box', '', '```ts', 'const total = sum(lines);', '```'].join('\n');

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const out = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-hostile-'));
process.chdir(root);
await build({ logLevel: 'warn', build: { outDir: out, emptyOutDir: true } });

const store = new Store({ seed: seedFor('empty', demoPassword()) });
const server = await createServer(store, { clientDir: out, log: () => undefined }).listen(0, '127.0.0.1');
const base = server.url;
const account: Account = await makeAccount(base, 'Bench Person');
const project = await makeProject(account, 'BENCH', 'Bench');
const machine = await startEchoMachine(account.email, base);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});

interface Turn {
  /** Longest main-thread task from Send until the reply is drawn and the turn is over, and 500 ms on. */
  longest: number;
  /** Longest main-thread task while the text was put into the composer. */
  composer: number;
  /** From Send until the reply shows, ms. */
  shown: number;
  /** Whether the reply (or a part of it) shows as written rather than drawn as Markdown. */
  asWritten: boolean;
  rail: boolean;
  composerLives: boolean;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const now = (page: Page) => page.evaluate(() => (window as any).__bench.now?.() ?? performance.now()) as Promise<number>;

/**
 * The agent's reply as drawn: the conversation's last text outside a prompt's bubble, if it holds
 * `start`. A very long prompt may already be scrolled out of the virtualised list by then.
 */
const reply = (page: Page, start: string) =>
  page.evaluate((s) => {
    const texts = [...document.querySelectorAll('.sess-scroll .md, .sess-scroll .prose, .sess-scroll .md-plain')].filter((t) => !t.closest('.bubble'));
    const last = texts.filter((t) => !texts.some((u) => u !== t && u.contains(t))).at(-1);
    if (!last || !(last.textContent ?? '').includes(s)) return null;
    return { asWritten: last.matches('.md-plain') || last.querySelector('.md-plain') !== null };
  }, start);

async function send(page: Page, cdp: CDPSession, text: string, start: string): Promise<Turn> {
  const box = page.getByRole('textbox', { name: 'Message' });
  await startTrace(cdp);
  const fillFrom = await now(page);
  await box.fill(text);
  await page.evaluate(() => (window as any).__bench.afterPaint());
  await sleep(300);
  const fillTo = await now(page);
  const from = await now(page);
  await page.getByRole('button', { name: 'Send' }).click();
  let shown = NaN;
  let asWritten = false;
  const began = Date.now();
  while (Date.now() - began < 30_000) {
    const drawn = await reply(page, start);
    if (drawn) {
      shown = (await now(page)) - from;
      asWritten = drawn.asWritten;
      break;
    }
    await sleep(20);
  }
  if (process.env.BENCH_DEBUG && !Number.isFinite(shown)) await page.screenshot({ path: '/tmp/md-bench-unshown.png' });
  await page.getByRole('button', { name: 'Stop' }).waitFor({ state: 'detached', timeout: 15_000 }).catch(() => undefined);
  await sleep(500);
  await page.evaluate(() => (window as any).__bench.afterPaint());
  const to = await now(page);
  const tasks = await stopTrace(cdp, page);
  return {
    longest: longestTask(tasks, from, to),
    composer: longestTask(tasks, fillFrom, fillTo),
    shown,
    asWritten,
    rail: await page.getByRole('navigation', { name: 'Places' }).isVisible(),
    composerLives: await box.isEditable(),
  };
}

async function openSession(page: Page, n: number): Promise<void> {
  const title = `Bench session ${n}`;
  const session = await callAs<{ id: string }>(account, 'POST', `/v1/projects/${project.id}/sessions`, {
    prompt: title,
    title,
    machine_id: machine.machineId,
    agent: machine.agent,
    folder: '',
  });
  await page.goto(`${base}/w/${account.slug}/p/${project.key}/sessions/${session.id}`);
  await page.getByRole('textbox', { name: 'Message' }).waitFor();
  for (let i = 0; !(await reply(page, title)); i++) {
    if (i > 600) {
      await page.screenshot({ path: '/tmp/md-bench-fail.png' });
      throw new Error(`the first turn was not drawn in 30 s: ${(await page.locator('main').textContent())?.slice(0, 500)}`);
    }
    await sleep(50);
  }
  await page.getByRole('button', { name: 'Stop' }).waitFor({ state: 'detached', timeout: 15_000 }).catch(() => undefined);
  await sleep(500);
}

const f = (n: number) => (Number.isFinite(n) ? n.toFixed(0) : '-');
const max = (xs: number[]) => (xs.length ? Math.max(...xs) : NaN);
const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(PAGE_PROBES);
  await page.goto(`${base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), account.token);
  const cdp = await page.context().newCDPSession(page);

  // A first round warms the code paths, the Markdown renderer and the lazily loaded screens.
  await openSession(page, 0);
  await send(page, cdp, ordinary(0), 'Ordinary turn 0');

  const plain: Turn[] = [];
  const hostile = new Map<string, Turn[]>(HOSTILE.map(([name]) => [name, []]));
  let n = 1;
  for (let round = 0; round < ROUNDS; round++) {
    for (const [name, text] of HOSTILE) {
      // Each text in a session of its own, after an ordinary turn in the same session.
      await openSession(page, n);
      plain.push(await send(page, cdp, ordinary(n), `Ordinary turn ${n}`));
      hostile.get(name)!.push(await send(page, cdp, text, text.slice(0, 100)));
      n++;
    }
  }
  await cdp.detach();

  const load = (await import('node:os')).loadavg()[0];
  console.log(`hostile text in a real session page in Chromium (prompt through the composer, echoed back as the agent's reply); ${ROUNDS} rounds, load average ${load.toFixed(1)}`);
  console.log(`  ${'text'.padEnd(30)} ${'longest task'.padStart(13)} ${'(median)'.padStart(9)} ${'x ordinary'.padStart(11)} ${'composer'.padStart(9)} ${'shown in'.padStart(9)}  as written  rail, composer`);
  const ordinaryMax = max(plain.map((t) => t.longest));
  const row = (name: string, turns: Turn[]) => {
    const longest = max(turns.map((t) => t.longest));
    const ratio = name === 'ordinary Markdown turn' ? '' : (longest / ordinaryMax).toFixed(2);
    const all = (p: (t: Turn) => boolean) => (turns.every(p) ? 'yes' : turns.some(p) ? 'some' : 'no');
    console.log(
      `  ${name.padEnd(30)} ${f(longest).padStart(10)} ms ${f(median(turns.map((t) => t.longest))).padStart(9)} ${ratio.padStart(11)} ${f(max(turns.map((t) => t.composer))).padStart(6)} ms ${f(median(turns.map((t) => t.shown))).padStart(6)} ms  ${all((t) => t.asWritten).padEnd(10)}  ${all((t) => t.rail && t.composerLives)}`,
    );
  };
  row('ordinary Markdown turn', plain);
  for (const [name] of HOSTILE) row(name, hostile.get(name)!);
  const worst = max([...hostile.values()].flat().map((t) => t.longest));
  const alive = [...hostile.values()].flat().every((t) => t.rail && t.composerLives && Number.isFinite(t.shown));
  console.log(`goal: no frame over ${GOAL_MS} ms: ${worst <= GOAL_MS ? 'met' : 'missed'} (longest ${f(worst)} ms; an ordinary turn ${f(ordinaryMax)} ms)`);
  console.log(`goal: no blank app (rail and composer there, every text shown): ${alive ? 'met' : 'missed'}`);
} finally {
  await browser.close();
  await machine.stop();
  await server.close();
  rmSync(out, { recursive: true, force: true });
}
