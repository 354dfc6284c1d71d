// Where the main thread's time goes on the long session: opening it, and streaming at 200 events
// per second. Prints the long tasks with what they were made of (from a Chromium trace) and the
// script functions that took most time (from a sampling profile of an unminified build). A tool for
// finding work to cut, not a bench: it prints no goals. "scroll" turns the wheel one screen up at a time.
//   node_modules/.bin/tsx bench/session-long/profile.ts [open|stream|scroll] [events]
import type { CDPSession } from '@playwright/test';
import { PAGE_PROBES } from './page-probes.ts';
import { startBench } from './setup.ts';
import { readStream } from './trace.ts';

const phase = process.argv[2] === 'open' || process.argv[2] === 'scroll' ? process.argv[2] : 'stream';
const COUNT = Number(process.argv[3] ?? 50_000);
const CATEGORIES = [...(process.env.INVALIDATIONS ? ['disabled-by-default-devtools.timeline.invalidationTracking'] : []), 'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing', 'v8', 'blink'].join(',');

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  pid: number;
  tid: number;
  args?: { name?: string; elementCount?: number; data?: { functionName?: string; url?: string }; beginData?: { dirtyObjects?: number; totalObjects?: number } };
}

async function trace(cdp: CDPSession, during: () => Promise<void>): Promise<TraceEvent[]> {
  await cdp.send('Tracing.start', { categories: CATEGORIES, transferMode: 'ReturnAsStream' });
  await during();
  const done = new Promise<string>((resolve) => cdp.once('Tracing.tracingComplete', (e) => resolve(e.stream!)));
  await cdp.send('Tracing.end');
  const text = await readStream(cdp, await done);
  const parsed = JSON.parse(text) as { traceEvents?: TraceEvent[] } | TraceEvent[];
  return Array.isArray(parsed) ? parsed : (parsed.traceEvents ?? []);
}

/** The long tasks of the busiest renderer main thread, each with its largest parts by name. */
function longTasks(events: TraceEvent[], over: number): void {
  const mains = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const busy = new Map<string, number>();
  for (const e of events) if (e.name === 'RunTask' && e.dur && mains.has(`${e.pid}:${e.tid}`)) busy.set(`${e.pid}:${e.tid}`, (busy.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  const main = [...busy].sort((a, b) => b[1] - a[1])[0]?.[0];
  const mine = events.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === 'X' && e.dur !== undefined).sort((a, b) => a.ts - b.ts);
  const tasks = mine.filter((e) => e.name === 'RunTask');
  const total = new Map<string, number>();
  console.log(`main thread: ${(busy.get(main!)! / 1000).toFixed(0)} ms busy in ${tasks.length} tasks; tasks over ${over} ms:`);
  for (const t of tasks) {
    const inside = mine.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur! <= t.ts + t.dur! && e.name !== 'RunTask');
    for (const e of inside) total.set(e.name, (total.get(e.name) ?? 0) + e.dur!);
    if (t.dur! / 1000 < over) continue;
    const parts = new Map<string, number>();
    for (const e of inside) parts.set(e.name, (parts.get(e.name) ?? 0) + e.dur!);
    const top = [...parts].sort((a, b) => b[1] - a[1]).slice(0, 8);
    console.log(`  ${(t.dur! / 1000).toFixed(1).padStart(7)} ms: ${top.map(([n, d]) => `${n} ${(d / 1000).toFixed(1)}`).join(', ')}`);
  }
  const styled = mine.filter((e) => e.name === 'UpdateLayoutTree' && e.args?.elementCount !== undefined).map((e) => e.args!.elementCount!);
  const laid = mine.filter((e) => e.name === 'Layout' && e.args?.beginData?.dirtyObjects !== undefined).map((e) => `${e.args!.beginData!.dirtyObjects}/${e.args!.beginData!.totalObjects}`);
  console.log(`style recalcs: ${styled.length}, ${styled.reduce((a, b) => a + b, 0)} elements in all; elements each (largest 12): ${[...styled].sort((a, b) => b - a).slice(0, 12).join(' ')}`);
  console.log(`layouts (dirty/total, first 12): ${laid.slice(0, 12).join(' ')}`);
  if (process.env.INVALIDATIONS) {
    const why = new Map<string, number>();
    for (const e of events) {
      if (!e.name.includes('InvalidationTracking')) continue;
      const d = (e.args as { data?: Record<string, unknown> } | undefined)?.data ?? {};
      const key = `${e.name} ${String(d.reason ?? d.invalidationSet ?? '')} ${String(d.nodeName ?? '')} ${JSON.stringify(d.invalidatedSelectorId ?? d.selectors ?? '').slice(0, 120)}`;
      why.set(key, (why.get(key) ?? 0) + 1);
    }
    console.log('invalidations (most common 30):');
    for (const [k, n] of [...why].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`  ${String(n).padStart(6)} ${k}`);
  }
  console.log('all tasks, by event name (nested events count in each of their parents):');
  for (const [n, d] of [...total].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`  ${(d / 1000).toFixed(1).padStart(8)} ms ${n}`);
}

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number };
  children?: number[];
}

function hotFunctions(profile: { nodes: ProfileNode[]; samples: number[]; timeDeltas: number[] }): void {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map<string, number>();
  profile.samples.forEach((id, i) => {
    const f = byId.get(id)!.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + (profile.timeDeltas[i] ?? 0));
  });
  // Inclusive time: each sample counts once for every distinct function on its stack.
  const parent = new Map<number, number>();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const inclusive = new Map<string, number>();
  profile.samples.forEach((id, i) => {
    const seen = new Set<string>();
    for (let at: number | undefined = id; at !== undefined; at = parent.get(at)) {
      const name = byId.get(at)!.callFrame.functionName;
      if (name && !seen.has(name)) {
        seen.add(name);
        inclusive.set(name, (inclusive.get(name) ?? 0) + (profile.timeDeltas[i] ?? 0));
      }
    }
  });
  console.log('script time with callees, by function name:');
  for (const [k, t] of [...inclusive].sort((a, b) => b[1] - a[1]).filter(([k]) => !k.startsWith('(')).slice(0, 60)) console.log(`  ${(t / 1000).toFixed(1).padStart(8)} ms ${k}`);
  console.log('script self time:');
  for (const [k, t] of [...self].sort((a, b) => b[1] - a[1]).filter(([k]) => !k.startsWith('(idle)')).slice(0, 30)) console.log(`  ${(t / 1000).toFixed(1).padStart(8)} ms ${k}`);
}

const bench = await startBench({ minify: false });
try {
  const long = await bench.seed('long', COUNT);
  const page = await bench.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(PAGE_PROBES);
  await page.goto(`${bench.base}/sign-in`);
  await page.evaluate((token) => localStorage.setItem('dovrel.token', token), bench.account.token);
  await page.goto(bench.base + bench.listAddress);
  await page.getByText(long.title).first().waitFor();
  await page.waitForTimeout(500);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  let events: TraceEvent[];
  if (phase === 'open') {
    await cdp.send('Profiler.start');
    events = await trace(cdp, async () => {
      const ms = (await page.evaluate(([a, m]) => (window as any).__bench.open(a, m), [bench.address(long), long.marker] as const)) as { shown: number; whole: number };
      console.log(`opened in ${ms.shown.toFixed(0)} ms, whole in ${ms.whole.toFixed(0)} ms`);
      await page.waitForTimeout(3000);
    });
  } else if (phase === 'scroll') {
    await page.evaluate((a) => (window as any).__bench.go(a), bench.address(long));
    await page.getByText(long.marker).waitFor();
    await page.waitForTimeout(3000);
    await cdp.send('Profiler.start');
    events = await trace(cdp, async () => {
      for (let i = 0; i < 40; i++) {
        const at = (await page.evaluate(() => (window as any).__bench.place())) as { height: number; x: number; y: number };
        await page.mouse.move(at.x, at.y);
        await page.mouse.wheel(0, -at.height);
        await page.waitForTimeout(250);
      }
    });
  } else {
    await page.evaluate((a) => (window as any).__bench.go(a), bench.address(long));
    await page.getByText(long.marker).waitFor();
    await page.waitForTimeout(3000);
    await page.getByRole('textbox', { name: 'Message' }).click();
    const stop = bench.stream(long, 200);
    await page.waitForTimeout(1000);
    // Which rows the list adds and removes while it streams, and how many frames it draws.
    await page.evaluate(`(() => {
      const w = window;
      w.__rows = { added: new Map(), removed: new Map(), nodes: 0, frames: 0 };
      const count = (map, nodes) => {
        for (const n of nodes) {
          if (!(n instanceof Element)) continue;
          for (const row of [n, ...n.querySelectorAll('.conv-row')]) {
            if (!row.classList.contains('conv-row')) continue;
            const key = row.getAttribute('data-row') ?? row.className;
            map.set(key, (map.get(key) ?? 0) + 1);
          }
        }
      };
      new MutationObserver((records) => {
        for (const r of records) {
          w.__rows.nodes += r.addedNodes.length + r.removedNodes.length;
          count(w.__rows.added, r.addedNodes);
          count(w.__rows.removed, r.removedNodes);
        }
      }).observe(document.querySelector('.sess-scroll'), { childList: true, subtree: true });
      const tick = () => { w.__rows.frames++; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    })()`);
    await cdp.send('Profiler.start');
    events = await trace(cdp, async () => {
      for (let i = 0; i < 60; i++) {
        await page.keyboard.press('KeyA');
        await page.waitForTimeout(40);
      }
    });
    await stop();
    const rows = await page.evaluate(`(() => {
      const r = window.__rows;
      const top = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, 8);
      const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
      return { nodes: r.nodes, frames: r.frames, added: sum(r.added), removed: sum(r.removed), topAdded: top(r.added), topRemoved: top(r.removed) };
    })()`);
    console.log('rows while streaming:', JSON.stringify(rows));
  }
  const { profile } = await cdp.send('Profiler.stop');
  longTasks(events, phase === 'scroll' ? 8 : 30);
  hotFunctions(profile as never);
} finally {
  await bench.close();
}
