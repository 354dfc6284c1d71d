// The session page in Chromium with 50,000 events: first render, one more event, memory, and how
// late a 10 ms timer runs while events stream at 200 per second. The same figures for a naive
// page (fold everything again per event, draw every item) are the baseline of the same run.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPageBench } from '../support/page-bench.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 50_000;
const MORE = 200;
const RATE = 200;
const SECONDS = 5;

const { url, browser, close } = await openPageBench(path.join(here, 'page'), 'page', ['--enable-precise-memory-info']);

interface Figures {
  first: number;
  moreMean: number;
  moreP99: number;
  heapMb: number;
  nodes: number;
  stream: { events: number; frames: number; probeLateMax: number; probeLateP95: number; longTasks: number; longTaskMs: number };
}

async function measure(mode: 'incremental' | 'naive', more: number): Promise<Figures> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => document.title === 'ready');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const first = await page.evaluate(([n, m]) => (window as any).bench.firstRender(n, m), [TOTAL, mode] as const);
  const times: number[] = [];
  for (let i = 0; i < more; i++) times.push(await page.evaluate(() => (window as any).bench.oneMore()));
  times.sort((a, b) => a - b);
  await cdp.send('HeapProfiler.collectGarbage');
  const metrics = (await cdp.send('Performance.getMetrics')).metrics;
  const heap = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
  const nodes = await page.evaluate(() => (window as any).bench.domNodes());
  const stream = await page.evaluate(([r, s]) => (window as any).bench.stream(r, s), [RATE, SECONDS] as const);
  await page.close();
  return {
    first,
    moreMean: times.reduce((a, b) => a + b, 0) / times.length,
    moreP99: times[Math.min(times.length - 1, Math.floor(times.length * 0.99))],
    heapMb: heap / 1048576,
    nodes,
    stream,
  };
}

const f = (n: number, d = 1) => n.toFixed(d);
try {
  // A warm-up page, so the first figures are not the compiler's.
  await measure('incremental', 5);
  const inc = await measure('incremental', MORE);
  const naive = await measure('naive', 20);
  const line = (label: string, a: string, b: string) => console.log(`  ${label.padEnd(34)} ${a.padStart(14)} ${b.padStart(14)}`);
  console.log(`session page in Chromium, ${TOTAL.toLocaleString('en-US')} events`);
  line('', 'incremental', 'naive');
  line('first render (to the next frame)', `${f(inc.first)} ms`, `${f(naive.first)} ms`);
  line('one more event, mean', `${f(inc.moreMean, 2)} ms`, `${f(naive.moreMean, 1)} ms`);
  line('one more event, p99', `${f(inc.moreP99, 2)} ms`, `${f(naive.moreP99, 1)} ms`);
  line('JS heap after GC', `${f(inc.heapMb)} MB`, `${f(naive.heapMb)} MB`);
  line('DOM elements', String(inc.nodes), String(naive.nodes));
  line(`stream ${RATE}/s for ${SECONDS} s: redraws`, String(inc.stream.frames), String(naive.stream.frames));
  line('  10 ms timer late, p95', `${f(inc.stream.probeLateP95)} ms`, `${f(naive.stream.probeLateP95)} ms`);
  line('  10 ms timer late, worst', `${f(inc.stream.probeLateMax)} ms`, `${f(naive.stream.probeLateMax)} ms`);
  line('  long tasks (over 50 ms)', `${inc.stream.longTasks} (${f(inc.stream.longTaskMs, 0)} ms)`, `${naive.stream.longTasks} (${f(naive.stream.longTaskMs, 0)} ms)`);
  console.log(`ratio, one more event, naive / incremental: ${f(naive.moreMean / inc.moreMean, 0)}x; first render: ${f(naive.first / inc.first, 1)}x`);
  console.log(`goals: first render under 1 s: ${inc.first < 1000 ? 'met' : 'missed'}; one more event under 2 ms (p99): ${inc.moreP99 < 2 ? 'met' : 'missed'}`);
} finally {
  await close();
}
