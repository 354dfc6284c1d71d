// The Tasks page with 5,000 tasks in Chromium: first render of the board and of the list, and one
// task event applied, for the page's own views and for a naive page measured in the same run.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '@playwright/test';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 5_000;
const ROUNDS = 5;
const EVENTS = 40;

const out = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-tasks-'));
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
  eventMedian: number;
  eventP95: number;
  rereadMedian: number;
  drawn: number;
}

async function measure(mode: 'page' | 'naive', layout: 'board' | 'list', events: number): Promise<Figures> {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(url);
  await page.waitForFunction(() => document.title === 'ready');
  const firsts: number[] = [];
  for (let i = 0; i < ROUNDS; i++) firsts.push(await page.evaluate(([n, m, l]) => (window as any).bench.firstRender(n, m, l), [TOTAL, mode, layout] as const));
  const times: number[] = [];
  const rereads: number[] = [];
  for (let i = 0; i < events; i++) {
    times.push(await page.evaluate(() => (window as any).bench.oneEvent()));
    if (mode === 'page') rereads.push(await page.evaluate(() => (window as any).bench.reread()));
  }
  const drawn = await page.evaluate(() => (window as any).bench.cards());
  await page.close();
  return { first: median(firsts), eventMedian: median(times), eventP95: p95(times), rereadMedian: rereads.length ? median(rereads) : 0, drawn };
}

const f = (n: number, d = 1) => n.toFixed(d);
try {
  await measure('page', 'board', 3); // warm-up
  const rows: [string, Figures, Figures][] = [];
  for (const layout of ['board', 'list'] as const) {
    const own = await measure('page', layout, EVENTS);
    const naive = await measure('naive', layout, 10);
    rows.push([layout, own, naive]);
  }
  const load = loadavg().map((l) => l.toFixed(1)).join(' ');
  console.log(`Tasks page in Chromium, ${TOTAL.toLocaleString('en-US')} tasks (load average ${load})`);
  const line = (label: string, a: string, b: string, r = '') => console.log(`  ${label.padEnd(30)} ${a.padStart(12)} ${b.padStart(12)} ${r.padStart(8)}`);
  line('', 'page', 'naive', 'ratio');
  for (const [layout, own, naive] of rows) {
    line(`${layout}: first render (median)`, `${f(own.first)} ms`, `${f(naive.first)} ms`, `${f(naive.first / own.first)}x`);
    line(`${layout}: one task event (median)`, `${f(own.eventMedian, 2)} ms`, `${f(naive.eventMedian)} ms`, `${f(naive.eventMedian / own.eventMedian)}x`);
    line(`${layout}: one task event (p95)`, `${f(own.eventP95, 2)} ms`, `${f(naive.eventP95)} ms`);
    line(`${layout}: list read again after it`, `${f(own.rereadMedian, 2)} ms`, '');
    line(`${layout}: cards or rows drawn`, String(own.drawn), String(naive.drawn));
  }
  const board = rows[0][1];
  const list = rows[1][1];
  console.log(
    `goals: first render under 500 ms: board ${board.first < 500 ? 'met' : 'missed'}, list ${list.first < 500 ? 'met' : 'missed'}; one event under 5 ms: board ${board.eventMedian < 5 ? 'met' : 'missed'}, list ${list.eventMedian < 5 ? 'met' : 'missed'}`,
  );
} finally {
  await browser.close();
  server.close();
  rmSync(out, { recursive: true, force: true });
}
