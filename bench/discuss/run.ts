// A Discuss thread of 10,000 messages in Chromium: first render, one new message and a
// scroll from top to bottom, for the page's own feed and for a naive feed measured in the same run.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '@playwright/test';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 10_000;
const ROUNDS = 5;
const MESSAGES = 40;
const SCROLL_STEPS = 120;

const out = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-discuss-'));
await build({
  configFile: false,
  logLevel: 'warn',
  root: path.join(here, 'page'),
  plugins: [react()],
  define: { __DOVREL_PUBLIC_SERVER__: '""' },
  build: { outDir: out, emptyOutDir: true, minify: true },
});

const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createServer((req, res) => {
  const wanted = decodeURIComponent((req.url ?? '/').split('?')[0]);
  const file = path.join(out, wanted === '/' ? 'index.html' : wanted);
  if (!file.startsWith(out) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = server.address();
const url = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`;

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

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
  // The naive feed takes seconds a round: fewer rounds of it keep the run short.
  const rounds = mode === 'naive' ? 2 : ROUNDS;
  const messages = mode === 'naive' ? 5 : MESSAGES;
  for (let i = 0; i < rounds; i++) firsts.push(await page.evaluate(([n, m]) => (window as any).bench.firstRender(n, m), [TOTAL, mode] as const));
  const times: number[] = [];
  for (let i = 0; i < messages; i++) times.push(await page.evaluate(() => (window as any).bench.oneMessage()));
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
  console.log(`Discuss thread in Chromium, ${TOTAL.toLocaleString("en-US")} messages (load average ${load})`);
  const line = (label: string, a: string, b: string, r = '') => console.log(`  ${label.padEnd(30)} ${a.padStart(12)} ${b.padStart(12)} ${r.padStart(8)}`);
  line('', 'page', 'naive', 'ratio');
  line('first render (median)', `${f(own.first)} ms`, `${f(naive.first)} ms`, `${f(naive.first / own.first)}x`);
  line('one new message (median)', `${f(own.messageMedian, 2)} ms`, `${f(naive.messageMedian, 2)} ms`, `${f(naive.messageMedian / own.messageMedian)}x`);
  line('one new message (p95)', `${f(own.messageP95, 2)} ms`, `${f(naive.messageP95, 2)} ms`);
  line('scroll: long tasks', String(own.longTasks), String(naive.longTasks));
  line('scroll: worst frame', `${f(own.worstFrame)} ms`, `${f(naive.worstFrame)} ms`);
  line('scroll: median frame', `${f(own.medianFrame)} ms`, `${f(naive.medianFrame)} ms`);
  line('messages drawn', String(own.drawn), String(naive.drawn));
  console.log(
    `goals: first render under 500 ms ${own.first < 500 ? 'met' : 'missed'}; one message under 5 ms ${own.messageMedian < 5 ? 'met' : 'missed'}; no long task while scrolling ${own.longTasks === 0 ? 'met' : 'missed'}`,
  );
} finally {
  await browser.close();
  server.close();
  rmSync(out, { recursive: true, force: true });
}
