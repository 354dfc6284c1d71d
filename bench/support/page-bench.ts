// A bench page built with Vite into a temporary folder, served on a free port of 127.0.0.1, and the
// Chromium that opens it: what every in-browser bench starts with.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type Browser } from '@playwright/test';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

export interface PageBench {
  url: string;
  browser: Browser;
  close(): Promise<void>;
}

const TYPES: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };

/** Builds the page in `pageDir` (its index.html), serves it and starts Chromium. */
export async function openPageBench(pageDir: string, name: string, chromiumArgs: string[] = []): Promise<PageBench> {
  const out = mkdtempSync(path.join(tmpdir(), `dovrel-bench-${name}-`));
  await build({
    configFile: false,
    logLevel: 'warn',
    root: pageDir,
    plugins: [react()],
    define: { __DOVREL_PUBLIC_SERVER__: '""' },
    build: { outDir: out, emptyOutDir: true, minify: true },
  });
  const server = createServer((req, res) => {
    const wanted = decodeURIComponent((req.url ?? '/').split('?')[0]);
    const file = path.join(out, wanted === '/' ? 'index.html' : wanted);
    if (!file.startsWith(out) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const url = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', ...chromiumArgs] });
  return {
    url,
    browser,
    async close() {
      await browser.close();
      server.close();
      rmSync(out, { recursive: true, force: true });
    },
  };
}

export const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
