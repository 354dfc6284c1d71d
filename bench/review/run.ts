// The review page in Chromium on a 300-file, 20,000-line change (one file of 5,000 lines), reached
// through the app's router and fed by the development server, against a naive page in the same run
// that draws every line of the same patch at once. It prints the time to the first drawn file, the
// longest main-thread task while scrolling through the change, and the time to open the long file
// from the file tree (for the naive page: to scroll to it).
import type { CDPSession, Page } from '@playwright/test';
import os from 'node:os';
import { api } from '../../client/e2e/support/devserver.ts';
import { startBench } from '../session-long/setup.ts';
import { longestTask, startTrace, stopTrace } from '../session-long/trace.ts';
import { makePatch } from './patch.ts';

const FILES = 300;
const LINES = 20_000;
const LONG = 5_000;
const OPENS = 3;
const SCROLLS = 25;

const made = makePatch(FILES, LINES, LONG);
const bench = await startBench();
const id = await bench.seed('review', 0).then((s) => s.id);
await api('POST', `/dev/sessions/${id}/events`, {
  base: bench.base,
  body: { updates: [{ type: 'changes', files: [], patch: made.patch }] },
});
const reviewAddress = bench.address({ id } as never) + '/review';

const PROBES = `
(() => {
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.now());
    ch.port2.postMessage(0);
  }));
  // A file's lines carry its number ("step<n>_"); a file is drawn once one of its lines is in view.
  const lineRows = (root, out) => {
    for (const el of root.querySelectorAll('[data-line]')) out.push(el);
    for (const el of root.querySelectorAll('*')) if (el.shadowRoot) lineRows(el.shadowRoot, out);
    return out;
  };
  const inView = (el) => { const b = el.getBoundingClientRect(); return b.height > 0 && b.top < innerHeight && b.bottom > 0; };
  const drawn = (index) => lineRows(document, []).some((el) => el.textContent.includes('step' + index + '_') && inView(el));
  window.__bench = {
    afterPaint,
    mark() { return performance.mark('bench-clock').startTime; },
    now() { return performance.now(); },
    go(address) {
      history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
    },
    async until(test, what, most = 60000) {
      const start = performance.now();
      while (!test()) {
        await new Promise((r) => requestAnimationFrame(r));
        if (performance.now() - start > most) {
          if (most < 60000) return NaN;
          throw new Error(what + ' did not show in 60 s');
        }
      }
      return (await afterPaint());
    },
    async open(address) {
      const start = performance.now();
      this.go(address);
      return (await this.until(() => drawn(0), 'the first file')) - start;
    },
    async openLong(index) {
      const rowOf = () => [...document.querySelectorAll('.rv-tree-row')].find((r) => r.title === ${JSON.stringify(made.longPath)});
      const filter = document.querySelector('input[aria-label="Filter files"]');
      if (filter && !rowOf()) {
        // The tree draws only the rows in view: the file is found by its name first, as a person would.
        const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
        set.call(filter, 'schema');
        filter.dispatchEvent(new Event('input', { bubbles: true }));
        await this.until(() => rowOf(), 'the file in the tree');
      }
      const start = performance.now();
      const row = rowOf();
      if (row) row.click();
      else {
        const el = document.getElementById('rv-file-' + index);
        el.scrollIntoView({ block: 'start' });
      }
      // NaN when it never shows within 20 s.
      return (await this.until(() => drawn(index), 'the long file', 20000)) - start;
    },
    scroller() {
      const root = document.querySelector('.rv-scroll');
      if (!root) return document.scrollingElement;
      return [root, ...root.querySelectorAll('*')].find((e) => e.scrollHeight > e.clientHeight + 10 && /auto|scroll/.test(getComputedStyle(e).overflowY)) || root;
    },
    toTop() { this.scroller().scrollTop = 0; },
    centre() {
      const r = this.scroller().getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + Math.min(r.height, innerHeight) / 2, height: Math.min(r.height, innerHeight) };
    },
  };
})();
`;

/** The naive page: the same patch, every line drawn as a row at once, no highlighting. */
const NAIVE = `<!doctype html><meta charset="utf-8"><style>
body { margin: 0; font: 12px monospace; }
.rv-scroll { height: 100vh; overflow: auto; }
.f { border: 1px solid #ccc; margin: 8px; } .h { background: #eee; padding: 4px; position: sticky; top: 0; }
.l { display: flex; white-space: pre; } .l span:first-child { width: 48px; color: #999; text-align: right; padding-right: 8px; }
.a { background: #e6ffec; } .d { background: #ffebe9; }
</style><div class="rv-scroll" id="root"></div>`;

const NAIVE_DRAW = (patch: string) => `
(() => {
  const start = performance.now();
  const root = document.getElementById('root');
  let section = null, n = 0, o = 0, index = 0;
  for (const line of ${JSON.stringify(patch)}.split('\\n')) {
    if (line.startsWith('diff --git ')) {
      section = document.createElement('section');
      section.className = 'f';
      section.id = 'rv-file-' + index++;
      const h = document.createElement('div');
      h.className = 'h';
      h.textContent = line.slice(line.indexOf(' b/') + 3);
      section.appendChild(h);
      root.appendChild(section);
      continue;
    }
    const hunk = /^@@ -(\\d+)(?:,\\d+)? \\+(\\d+)/.exec(line);
    if (hunk) { o = +hunk[1]; n = +hunk[2]; continue; }
    if (!section || !/^[-+ ]/.test(line) || line.startsWith('---') || line.startsWith('+++')) continue;
    const row = document.createElement('div');
    row.className = 'l' + (line[0] === '+' ? ' a' : line[0] === '-' ? ' d' : '');
    row.setAttribute('data-line', '');
    const num = document.createElement('span');
    num.textContent = String(line[0] === '-' ? o++ : n++);
    const text = document.createElement('span');
    text.textContent = line.slice(1);
    row.append(num, text);
    section.appendChild(row);
  }
  return window.__bench.afterPaint().then((t) => t - start);
})()
`;

async function scrolling(page: Page, cdp: CDPSession): Promise<number[]> {
  await page.evaluate(() => (window as any).__bench.toTop());
  await page.waitForTimeout(500);
  const at = (await page.evaluate(() => (window as any).__bench.centre())) as { x: number; y: number; height: number };
  await page.mouse.move(at.x, at.y);
  const spans: [number, number][] = [];
  await startTrace(cdp);
  for (let i = 0; i < SCROLLS; i++) {
    const from = (await page.evaluate(() => (window as any).__bench.now())) as number;
    await page.mouse.wheel(0, at.height * 1.5);
    await page.waitForTimeout(250);
    spans.push([from, (await page.evaluate(() => (window as any).__bench.now())) as number]);
  }
  const tasks = await stopTrace(cdp, page);
  return spans.map(([from, to]) => longestTask(tasks, from, to));
}

const long = Math.floor(FILES / 2);
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const f = (n: number) => (Number.isFinite(n) ? n.toFixed(1) : '-');

async function ours(): Promise<{ open: number[]; scroll: number[]; long: number[] }> {
  const context = await bench.browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.addInitScript(PROBES);
  await context.addInitScript((token) => localStorage.setItem('dovrel.token', token), bench.account.token);
  const page = await context.newPage();
  const open: number[] = [];
  const longOpen: number[] = [];
  let scroll: number[] = [];
  for (let i = 0; i < OPENS; i++) {
    await page.goto(bench.base + bench.listAddress);
    await page.getByText('Review session bench').first().waitFor();
    await page.waitForTimeout(500);
    open.push((await page.evaluate((a) => (window as any).__bench.open(a), reviewAddress)) as number);
    await page.waitForTimeout(800);
    if (i === 0) {
      const cdp = await page.context().newCDPSession(page);
      scroll = await scrolling(page, cdp);
      await cdp.detach();
    }
    await page.evaluate(() => (window as any).__bench.toTop());
    await page.waitForTimeout(300);
    longOpen.push((await page.evaluate((n) => (window as any).__bench.openLong(n), long)) as number);
  }
  await context.close();
  return { open, scroll, long: longOpen };
}

async function naive(): Promise<{ open: number[]; scroll: number[]; long: number[] }> {
  const open: number[] = [];
  const longOpen: number[] = [];
  let scroll: number[] = [];
  for (let i = 0; i < OPENS; i++) {
    const context = await bench.browser.newContext({ viewport: { width: 1400, height: 900 } });
    await context.addInitScript(PROBES);
    const page = await context.newPage();
    await page.setContent(NAIVE);
    open.push((await page.evaluate(NAIVE_DRAW(made.patch))) as number);
    await page.waitForTimeout(500);
    if (i === 0) {
      const cdp = await page.context().newCDPSession(page);
      scroll = await scrolling(page, cdp);
      await cdp.detach();
    }
    await page.evaluate(() => (window as any).__bench.toTop());
    await page.waitForTimeout(300);
    longOpen.push((await page.evaluate((n) => (window as any).__bench.openLong(n), long)) as number);
    await context.close();
  }
  return { open, scroll, long: longOpen };
}

try {
  const a = await ours();
  const b = await naive();
  const load = os.loadavg().map((x) => x.toFixed(1)).join(' ');
  console.log(`review of ${FILES} files, ${LINES} lines (one of ${LONG}); load average ${load}`);
  console.log(`                         review page   naive page   ratio`);
  const row = (name: string, x: number, y: number) => console.log(`${name.padEnd(25)}${f(x).padStart(11)}${f(y).padStart(13)}${(x / y).toFixed(2).padStart(8)}`);
  row('first render, ms (median)', median(a.open), median(b.open));
  row('longest task scrolling ms', Math.max(...a.scroll), Math.max(...b.scroll));
  row('open the long file, ms', median(a.long), median(b.long));
  console.log(`review page: first renders ${a.open.map(f).join(', ')}; scroll steps over 50 ms: ${a.scroll.filter((t) => t > 50).length} of ${a.scroll.length}`);
  console.log(`naive page:  first renders ${b.open.map(f).join(', ')}; scroll steps over 50 ms: ${b.scroll.filter((t) => t > 50).length} of ${b.scroll.length}`);
} finally {
  await bench.close();
}
