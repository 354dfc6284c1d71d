// What the sign-in screen costs: the JavaScript and CSS it loads (raw and Brotli) and the time from
// navigation to the sign-in form in headless Chromium, median of 5 cold loads, against a blank page
// with the same field served by the same server in the same run.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { mkdtempSync, readFileSync, rmSync, existsSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { build } from 'vite';
import { chromium } from '@playwright/test';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const RUNS = 5;
// The screen once carried the frame, the account pages and passkeys too (about 106 KB with Brotli).
const BROTLI_GOAL_KB = 100;
// Markers of the libraries that must stay off this screen (diff viewer, task graph, highlighter,
// Markdown renderer).
const HEAVY = ['@pierre/diffs', 'xyflow', 'react-flow', 'shiki', 'oniguruma', 'micromark', 'mdast'];
// Texts found only in code a signed-in person needs: the frame, the account pages, the passkey
// dialogs, the phone approval page. That code is fetched after sign-in.
const SIGNED_IN = { frame: 'Find or do anything', account: 'Your name is saved', passkeys: 'Add a passkey first', 'phone approval': 'Approve Prod secrets' };

const out = mkdtempSync(path.join(tmpdir(), 'dovrel-sign-in-'));
await build({ configFile: path.join(root, 'vite.config.ts'), logLevel: 'silent', build: { outDir: out, emptyOutDir: true } });

const TYPES: Record<string, string> = {
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.html': 'text/html',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};
const BLANK = '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body><form><input type="email" aria-label="Email"></form></body></html>';

function serve(req: IncomingMessage, res: ServerResponse): void {
  const url = new URL(req.url ?? '/', 'http://x');
  if (url.pathname === '/__blank') {
    res.writeHead(200, { 'content-type': 'text/html' }).end(BLANK);
    return;
  }
  if (url.pathname === '/v1/info') {
    res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify({ sign_up_open: true, sends_email: true, version: 'bench', sign_in_with: [] }));
    return;
  }
  if (url.pathname.startsWith('/v1/')) {
    res.writeHead(401, { 'content-type': 'application/json' }).end('{"error":{"code":"unauthorized","message":"Sign in first."}}');
    return;
  }
  let file = path.join(out, path.normalize(url.pathname).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(out) || !existsSync(file) || statSync(file).isDirectory()) file = path.join(out, 'index.html');
  res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' }).end(readFileSync(file));
}

const server = createServer(serve);
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});

interface Load {
  ms: number;
  files: { name: string; kind: 'js' | 'css'; bytes: Buffer }[];
}

async function load(address: string): Promise<Load> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const files: Load['files'] = [];
  page.on('response', async (response) => {
    const name = new URL(response.url()).pathname;
    const kind = name.endsWith('.js') ? 'js' : name.endsWith('.css') ? 'css' : null;
    if (kind) files.push({ name, kind, bytes: await response.body() });
  });
  await page.goto(address, { waitUntil: 'commit' });
  // Time since the navigation started, taken in the page when the email field first shows.
  // (Passed as text: the page must not see helpers the TypeScript runner adds to functions.)
  const ms = (await page.evaluate(`new Promise((resolve) => {
    const check = () => {
      const field = document.querySelector('input[type="email"]');
      if (field && field.offsetParent !== null) resolve(performance.now());
      else requestAnimationFrame(check);
    };
    check();
  })`)) as number;
  await page.waitForLoadState('networkidle');
  await context.close();
  return { ms, files };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (n: number) => (n / 1024).toFixed(1).padStart(7) + ' KB';
const brotli = (b: Buffer) => brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

try {
  await load(base + '/__blank'); // warm the browser process itself
  const blank: number[] = [];
  const signIn: number[] = [];
  let first: Load | null = null;
  for (let i = 0; i < RUNS; i++) {
    blank.push((await load(base + '/__blank')).ms);
    const run = await load(base + '/sign-in');
    signIn.push(run.ms);
    first ??= run;
  }

  console.log('Sign-in screen: what it loads (cold, no token)');
  const totals = { js: { raw: 0, br: 0 }, css: { raw: 0, br: 0 } };
  for (const f of first!.files) {
    const br = brotli(f.bytes);
    totals[f.kind].raw += f.bytes.length;
    totals[f.kind].br += br;
    console.log(`  ${f.kind.padEnd(3)} ${f.name.padEnd(44)} raw ${kb(f.bytes.length)}   brotli ${kb(br)}`);
  }
  console.log(`  JavaScript total                                  raw ${kb(totals.js.raw)}   brotli ${kb(totals.js.br)}   (goal: under ${BROTLI_GOAL_KB} KB brotli)`);
  console.log(`  CSS total                                         raw ${kb(totals.css.raw)}   brotli ${kb(totals.css.br)}`);
  const text = first!.files.map((f) => f.bytes.toString('utf8')).join('\n');
  const heavy = HEAVY.filter((marker) => text.includes(marker));
  console.log(`  heavy libraries on this screen: ${heavy.length === 0 ? 'none' : heavy.join(', ')}`);
  const signedIn = Object.entries(SIGNED_IN).filter(([, marker]) => text.includes(marker)).map(([name]) => name);
  console.log(`  signed-in code on this screen: ${signedIn.length === 0 ? 'none' : signedIn.join(', ')}`);
  console.log(`  JavaScript brotli against the goal: ${(totals.js.br / 1024 / BROTLI_GOAL_KB).toFixed(2)} of ${BROTLI_GOAL_KB} KB`);

  console.log(`\nTime from navigation to the form, headless Chromium, median of ${RUNS} cold loads`);
  console.log(`  blank page with the same field (baseline): ${median(blank).toFixed(1)} ms   runs ${blank.map((v) => v.toFixed(0)).join(', ')}`);
  console.log(`  sign-in screen:                            ${median(signIn).toFixed(1)} ms   runs ${signIn.map((v) => v.toFixed(0)).join(', ')}`);
  console.log(`  ratio to baseline: ${(median(signIn) / median(blank)).toFixed(2)}×`);
} finally {
  await browser.close();
  server.close();
  rmSync(out, { recursive: true, force: true });
}
