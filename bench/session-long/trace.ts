// The page's main-thread tasks from a Chromium trace, on the page's own clock (performance.now()),
// so the bench can say how long the page was held at a stretch and how busy it was between a key
// and the frame that showed it.
import type { CDPSession, Page } from '@playwright/test';

export interface Task {
  start: number;
  end: number;
}

const CATEGORIES = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'].join(',');

interface TraceEvent {
  name: string;
  cat: string;
  ph: string;
  ts: number;
  dur?: number;
  pid: number;
  tid: number;
  args?: { name?: string };
}

export async function startTrace(cdp: CDPSession): Promise<void> {
  await cdp.send('Tracing.start', { categories: CATEGORIES, transferMode: 'ReturnAsStream' });
}

/** Reads a trace handed over as a stream. */
export async function readStream(cdp: CDPSession, handle: string): Promise<string> {
  let text = '';
  for (;;) {
    const chunk = await cdp.send('IO.read', { handle, size: 1 << 20 });
    text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString('utf8') : chunk.data;
    if (chunk.eof) break;
  }
  await cdp.send('IO.close', { handle });
  return text;
}

/** Stops the trace; answers the renderer main thread's tasks, in page milliseconds. */
export async function stopTrace(cdp: CDPSession, page: Page): Promise<Task[]> {
  const markAt = await page.evaluate(() => (window as any).__bench.mark() as number);
  const done = new Promise<string>((resolve) => cdp.once('Tracing.tracingComplete', (e) => resolve(e.stream!)));
  await cdp.send('Tracing.end');
  const text = await readStream(cdp, await done);
  const parsed = JSON.parse(text) as { traceEvents?: TraceEvent[] } | TraceEvent[];
  const events = Array.isArray(parsed) ? parsed : (parsed.traceEvents ?? []);
  const mark = events.filter((e) => e.name === 'bench-clock').at(-1);
  if (!mark) throw new Error('the trace holds no clock mark');
  const offset = mark.ts / 1000 - markAt;
  const mains = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  // The page's main thread is the renderer main thread that holds the mark.
  const main = `${mark.pid}:${mark.tid}`;
  if (!mains.has(main)) throw new Error('the clock mark is not on a renderer main thread');
  const tasks: Task[] = [];
  for (const e of events) {
    if (e.ph !== 'X' || e.name !== 'RunTask' || `${e.pid}:${e.tid}` !== main || e.dur === undefined) continue;
    const start = e.ts / 1000 - offset;
    tasks.push({ start, end: start + e.dur / 1000 });
  }
  return tasks.sort((a, b) => a.start - b.start);
}

/** The longest task that overlaps [from, to]. */
export function longestTask(tasks: readonly Task[], from: number, to: number): number {
  let longest = 0;
  for (const t of tasks) if (t.end > from && t.start < to) longest = Math.max(longest, t.end - t.start);
  return longest;
}

/** Main-thread time spent inside [from, to]. */
export function busyTime(tasks: readonly Task[], from: number, to: number): number {
  let busy = 0;
  for (const t of tasks) busy += Math.max(0, Math.min(t.end, to) - Math.max(t.start, from));
  return busy;
}
