// The real session page in Chromium, reached through the app's own router and fed by the
// development server: a 50,000-event session against a 500-event one in the same run. It prints
// the time to open each, the longest main-thread task of each step while scrolling to the top and
// page by page upwards, and what a key in the composer costs until its frame is painted, quiet and
// while events stream at 200 per second (main-thread work from a Chromium trace, and wall time).
import type { CDPSession, Page } from '@playwright/test';
import { TAIL_EVENTS } from '../../client/agents/sessions/fold/back-fill.ts';
import { PAGE_PROBES } from './page-probes.ts';
import { startBench, type Seeded } from './setup.ts';
import { busyTime, longestTask, startTrace, stopTrace, type Task } from './trace.ts';

const LONG = 50_000;
const SHORT = 500;
const RATE = 200;
const STREAM_SECONDS = 6;
const KEYS = 40;
const PAGES = 20;
const OPENS = 3;

const bench = await startBench();
const long = await bench.seed('long', LONG);
const short = await bench.seed('short', SHORT);
const { address, listAddress, browser } = bench;

const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);
const pct = (xs: number[], p: number) => {
  const s = sorted(xs);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN;
};
const median = (xs: number[]) => pct(xs, 0.5);
const max = (xs: number[]) => (xs.length ? Math.max(...xs) : NaN);

interface Keys {
  /** From the key event to the frame painted after it. */
  latency: number[];
  /** Main-thread time spent in that span: the key's own work and whatever else held it. */
  busy: number[];
  /** The longest main-thread task while typing. */
  longest: number;
}

async function typeKeys(page: Page, cdp: CDPSession, count: number): Promise<Keys> {
  await page.evaluate(() => (window as any).__bench.takeKeys());
  await startTrace(cdp);
  const from = await page.evaluate(() => (window as any).__bench.now() as number);
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(i % 10 === 9 ? 'Space' : 'KeyA');
    await page.waitForTimeout(40);
  }
  await page.waitForTimeout(100);
  const to = await page.evaluate(() => (window as any).__bench.now() as number);
  const tasks = await stopTrace(cdp, page);
  const keys = (await page.evaluate(() => (window as any).__bench.takeKeys())) as [number, number][];
  return {
    latency: keys.map(([at, painted]) => painted - at),
    busy: keys.map(([at, painted]) => busyTime(tasks, at, painted)),
    longest: longestTask(tasks, from, to),
  };
}

/**
 * Scroll steps with the mouse wheel, under one trace: "top" turns the wheel as far as the reader is
 * from the top, "page" one screen up. Answers the longest main-thread task in the 300 ms after each.
 */
async function scrollSteps(page: Page, cdp: CDPSession, kind: 'top' | 'page', until: (() => Promise<boolean>) | null, most: number): Promise<number[]> {
  const spans: [number, number][] = [];
  await startTrace(cdp);
  for (let i = 0; i < most; i++) {
    const at = (await page.evaluate(() => (window as any).__bench.place())) as { top: number; height: number; x: number; y: number };
    await page.mouse.move(at.x, at.y);
    await page.evaluate(() => (window as any).__bench.afterPaint());
    const from = (await page.evaluate(() => (window as any).__bench.now())) as number;
    await page.mouse.wheel(0, kind === 'top' ? -(at.top + 1000) : -at.height);
    await page.waitForTimeout(300);
    spans.push([from, (await page.evaluate(() => (window as any).__bench.now())) as number]);
    if (until && (await until())) break;
  }
  const tasks: Task[] = await stopTrace(cdp, page);
  return spans.map(([from, to]) => longestTask(tasks, from, to));
}

interface Figures {
  open: number[];
  whole: number[];
  answer: number[];
  topSteps: number[];
  reachedTop: boolean;
  pageSteps: number[];
  quiet: Keys;
  streaming: Keys;
}

async function measure(page: Page, s: Seeded): Promise<Figures> {
  const cdp = await page.context().newCDPSession(page);
  // Opening: from the session list, through the router, until the last message is painted.
  const open: number[] = [];
  const whole: number[] = [];
  for (let i = 0; i < OPENS; i++) {
    await page.evaluate((a) => (window as any).__bench.go(a), listAddress);
    await page.getByText(s.title).first().waitFor();
    await page.waitForTimeout(300);
    const opened = (await page.evaluate(([a, m]) => (window as any).__bench.open(a, m), [address(s), s.marker] as const)) as { shown: number; whole: number };
    open.push(opened.shown);
    whole.push(opened.whole);
  }
  await page.waitForTimeout(500);
  // What the server's answer alone costs the page: the request the page makes (its latest events),
  // reading the body and parsing it.
  const answer: number[] = [];
  for (let i = 0; i < OPENS; i++) {
    answer.push(
      await page.evaluate(async ([id, tail]) => {
        const start = performance.now();
        const res = await fetch(`/v1/sessions/${id}?tail=${tail}`, { headers: { Authorization: `Bearer ${localStorage.getItem('dovrel.token')}` } });
        JSON.parse(await res.text());
        return performance.now() - start;
      }, [s.id, TAIL_EVENTS] as const),
    );
  }
  await page.waitForTimeout(500);

  // Typing while nothing else happens.
  const box = page.getByRole('textbox', { name: 'Message' });
  await box.click();
  const quiet = await typeKeys(page, cdp, KEYS);
  await box.fill('');

  // Typing while events stream in, following the end.
  await page.evaluate(() => (window as any).__bench.toEnd());
  const stop = bench.stream(s, RATE);
  await page.waitForTimeout(1000);
  const streaming = await typeKeys(page, cdp, Math.min(KEYS * 2, Math.floor((STREAM_SECONDS - 1) * 20)));
  await stop();
  await box.fill('');
  await page.waitForTimeout(500);

  // Scrolling straight to the top, as often as it takes to show the first message.
  const shows = () => page.evaluate(([t]) => (window as any).__bench.atTop() && (window as any).__bench.shows(t), [s.title] as const) as Promise<boolean>;
  const topSteps = await scrollSteps(page, cdp, 'top', shows, 20);
  const reachedTop = await shows();

  // From the end again, a screen at a time upwards.
  await page.evaluate(() => (window as any).__bench.toEnd());
  await page.waitForTimeout(500);
  const pageSteps = await scrollSteps(page, cdp, 'page', null, PAGES);
  await cdp.detach();
  return { open, whole, answer, topSteps, reachedTop, pageSteps, quiet, streaming };
}

const f = (n: number, d = 1) => (Number.isFinite(n) ? n.toFixed(d) : '-');
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(PAGE_PROBES);
  await page.goto(`${bench.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), bench.account.token);
  // A first pass warms the code paths and the lazily loaded screens.
  await page.goto(bench.base + address(short));
  await page.getByText(short.marker).waitFor();

  const a = await measure(page, long);
  const b = await measure(page, short);
  const rows: [string, number, number, number | null][] = [
    ['open (median of 3), ms', median(a.open), median(b.open), null],
    ['  of which the answer alone: fetch, read, parse', median(a.answer), median(b.answer), null],
    ['  open without the answer', median(a.open) - median(a.answer), median(b.open) - median(b.answer), null],
    ['open until the whole conversation is folded', median(a.whole), median(b.whole), null],
    ['scroll to top: steps to the first message', a.topSteps.length, b.topSteps.length, null],
    ['scroll to top: longest task per step, p95', pct(a.topSteps, 0.95), pct(b.topSteps, 0.95), 16],
    ['scroll to top: longest task per step, max', max(a.topSteps), max(b.topSteps), null],
    [`page up x${PAGES}: longest task per step, p95`, pct(a.pageSteps, 0.95), pct(b.pageSteps, 0.95), 16],
    [`page up x${PAGES}: longest task per step, max`, max(a.pageSteps), max(b.pageSteps), null],
    ['key, quiet: main-thread work to its frame, p95', pct(a.quiet.busy, 0.95), pct(b.quiet.busy, 0.95), 16],
    ['key, quiet: to the painted frame, median', median(a.quiet.latency), median(b.quiet.latency), null],
    ['key, quiet: to the painted frame, p95', pct(a.quiet.latency, 0.95), pct(b.quiet.latency, 0.95), null],
    ['key, quiet: longest task while typing', a.quiet.longest, b.quiet.longest, null],
    [`key, streaming ${RATE}/s: work to its frame, p95`, pct(a.streaming.busy, 0.95), pct(b.streaming.busy, 0.95), 50],
    [`key, streaming ${RATE}/s: to the painted frame, median`, median(a.streaming.latency), median(b.streaming.latency), null],
    [`key, streaming ${RATE}/s: to the painted frame, p95`, pct(a.streaming.latency, 0.95), pct(b.streaming.latency, 0.95), 50],
    [`key, streaming ${RATE}/s: longest task`, a.streaming.longest, b.streaming.longest, null],
  ];
  console.log(`session page in Chromium through the router: ${LONG.toLocaleString('en-US')} events against ${SHORT.toLocaleString('en-US')}`);
  console.log(`  ${''.padEnd(48)} ${'long'.padStart(9)} ${'short'.padStart(9)} ${'ratio'.padStart(7)}  goal`);
  for (const [label, x, y, goal] of rows) {
    const verdict = goal === null ? '' : `under ${goal} ms: ${x < goal ? 'met' : 'missed'}`;
    console.log(`  ${label.padEnd(48)} ${f(x).padStart(9)} ${f(y).padStart(9)} ${f(x / y, 2).padStart(7)}  ${verdict}`);
  }
  console.log(`  reached the first message: long ${a.reachedTop ? 'yes' : 'no'}, short ${b.reachedTop ? 'yes' : 'no'}`);
  const ratio = median(a.open) / median(b.open);
  console.log(`goal: opening under 1.3 times the short session: ${ratio < 1.3 ? 'met' : 'missed'} (${f(ratio, 2)}x)`);
  const own = (median(a.open) - median(a.answer)) / (median(b.open) - median(b.answer));
  console.log(`  the page's own part (open without the server's answer): ${f(own, 2)}x`);
} finally {
  await bench.close();
}
