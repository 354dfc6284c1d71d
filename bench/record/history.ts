// The History page's first render in Chromium for a record of 100,000 events in the last 7 days:
// the page's own Activity list against a naive list that draws every event, in the same run.
// Run: nice -n -15 node_modules/.bin/tsx bench/record/history.ts
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '@playwright/test';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 100_000;
const ROUNDS = 5;

const out = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-record-'));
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
  if (!file.startsWith(out) || !existsSync(file)) return void res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = server.address();
const url = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function measure(mode: 'page' | 'naive', rounds: number): Promise<{ first: number; drawn: number }> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => document.title === 'ready');
  const firsts: number[] = [];
  for (let i = 0; i < rounds; i++) firsts.push(await page.evaluate(([n, m]) => (window as any).bench.firstRender(n, m), [TOTAL, mode] as const));
  const drawn = await page.evaluate(() => (window as any).bench.rows());
  await page.close();
  return { first: median(firsts), drawn };
}

try {
  await measure('page', 1); // warm-up
  const own = await measure('page', ROUNDS);
  const naive = await measure('naive', 3);
  console.log(`History first render in Chromium, ${TOTAL.toLocaleString('en-US')} events (load average ${loadavg().map((l) => l.toFixed(1)).join(' ')})`);
  console.log(`  page:  ${own.first.toFixed(0)} ms, ${own.drawn} rows drawn`);
  console.log(`  naive: ${naive.first.toFixed(0)} ms, ${naive.drawn} rows drawn (${(naive.first / own.first).toFixed(1)}x)`);
  console.log(`goal: first render under 500 ms ${own.first < 500 ? 'met' : 'missed'}`);
} finally {
  await browser.close();
  server.close();
  rmSync(out, { recursive: true, force: true });
}
