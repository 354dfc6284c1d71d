// The conversation list with 1,000 conversations in Chromium: first render, one new message and a
// scroll from top to bottom, for the page's own list and for a naive list measured in the same run.
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, openPageBench, p95 } from '../support/page-bench.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 1_000;
const ROUNDS = 7;
const MESSAGES = 40;
const SCROLL_STEPS = 120;

const { url, browser, close } = await openPageBench(path.join(here, 'page'), 'direct');


interface Figures {
  first: number;
  messageMedian: number;
  messageP95: number;
  longTasks: number;
  worstFrame: number;
  medianFrame: number;
  drawn: number;
}

async function measure(mode: 'page' | 'naive'): Promise<Figures> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => document.title === 'ready');
  const firsts: number[] = [];
  for (let i = 0; i < ROUNDS; i++) firsts.push(await page.evaluate(([n, m]) => (window as any).bench.firstRender(n, m), [TOTAL, mode] as const));
  const times: number[] = [];
  for (let i = 0; i < MESSAGES; i++) times.push(await page.evaluate(() => (window as any).bench.oneMessage()));
  const drawn = await page.evaluate(() => (window as any).bench.rows());
  const scroll = await page.evaluate((steps) => (window as any).bench.scroll(steps), SCROLL_STEPS);
  await page.close();
  return { first: median(firsts), messageMedian: median(times), messageP95: p95(times), drawn, ...scroll };
}

const f = (n: number, d = 1) => n.toFixed(d);
try {
  await measure('page'); // warm-up
  const own = await measure('page');
  const naive = await measure('naive');
  const load = loadavg().map((l) => l.toFixed(1)).join(' ');
  console.log(`Conversation list in Chromium, ${TOTAL.toLocaleString('en-US')} conversations (load average ${load})`);
  const line = (label: string, a: string, b: string, r = '') => console.log(`  ${label.padEnd(30)} ${a.padStart(12)} ${b.padStart(12)} ${r.padStart(8)}`);
  line('', 'page', 'naive', 'ratio');
  line('first render (median)', `${f(own.first)} ms`, `${f(naive.first)} ms`, `${f(naive.first / own.first)}x`);
  line('one new message (median)', `${f(own.messageMedian, 2)} ms`, `${f(naive.messageMedian, 2)} ms`, `${f(naive.messageMedian / own.messageMedian)}x`);
  line('one new message (p95)', `${f(own.messageP95, 2)} ms`, `${f(naive.messageP95, 2)} ms`);
  line('scroll: long tasks', String(own.longTasks), String(naive.longTasks));
  line('scroll: worst frame', `${f(own.worstFrame)} ms`, `${f(naive.worstFrame)} ms`);
  line('scroll: median frame', `${f(own.medianFrame)} ms`, `${f(naive.medianFrame)} ms`);
  line('rows drawn', String(own.drawn), String(naive.drawn));
  console.log(
    `goals: first render under 500 ms ${own.first < 500 ? 'met' : 'missed'}; one message under 5 ms ${own.messageMedian < 5 ? 'met' : 'missed'}; no long task while scrolling ${own.longTasks === 0 ? 'met' : 'missed'}`,
  );
} finally {
  await close();
}
