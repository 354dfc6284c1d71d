// The Tasks page with 5,000 tasks in Chromium: first render of the board and of the list, and one
// task event applied, for the page's own views and for a naive page measured in the same run.
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, openPageBench, p95 } from '../support/page-bench.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const TOTAL = 5_000;
const ROUNDS = 5;
const EVENTS = 40;

const { url, browser, close } = await openPageBench(path.join(here, 'page'), 'tasks');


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
  await close();
}
