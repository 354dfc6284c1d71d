// What the client core's request layer costs on top of the platform: the api catalogue against a
// hand-written fetch of the same address, and the defensive preference reads against a bare
// JSON.parse of the stored text. Each figure is measured against its baseline in the same run.
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { performance } from 'node:perf_hooks';
import { MemoryStorage } from '../../client/core/prefs/memory-storage.ts';

(globalThis as unknown as { localStorage: MemoryStorage }).localStorage = new MemoryStorage();

const { api } = await import('../../client/core/api/catalogue.ts');
const { setServerAddress } = await import('../../client/core/http/request.ts');
const { prefs } = await import('../../client/core/prefs/preferences.ts');

const REQUESTS = 4000;
const IN_FLIGHT = 32;
const READS = 200_000;

const page = JSON.stringify({
  events: Array.from({ length: 20 }, (_, i) => ({
    seq: i + 1,
    project_id: 'p1',
    kind: 'task.created',
    created_at: '2026-01-20T12:00:00.000Z',
    actor: { id: 'u1', display_name: 'Robin Hale' },
    payload: { task: { number: i + 1, title: 'A task' } },
  })),
  last_seq: 20,
});

const server = createServer((req, res) => {
  req.resume();
  req.on('end', () => {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(page);
  });
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
setServerAddress(base);
prefs.setToken('bench-token');

async function pool(count: number, one: (i: number) => Promise<unknown>): Promise<number> {
  let next = 0;
  const start = performance.now();
  await Promise.all(
    Array.from({ length: IN_FLIGHT }, async () => {
      while (next < count) await one(next++);
    }),
  );
  return performance.now() - start;
}

async function rawFetch(i: number): Promise<unknown> {
  const res = await fetch(`${base}/v1/projects/p1/events?after=${i}&limit=500`, {
    method: 'GET',
    headers: { Authorization: 'Bearer bench-token' },
  });
  return JSON.parse(await res.text());
}

// Warm both paths first so that neither pays for connection set-up alone.
await pool(500, rawFetch);
await pool(500, (i) => api.eventsAfter('p1', i));

const rawMs = await pool(REQUESTS, rawFetch);
const catalogueMs = await pool(REQUESTS, (i) => api.eventsAfter('p1', i));

const stored = JSON.stringify({ group: 'label', order: 'due', finished: true, show: { updated: true } });
localStorage.setItem('dovrel.task-display.u1:p1', stored);
let sink = 0;
let start = performance.now();
for (let i = 0; i < READS; i++) {
  const value = JSON.parse(localStorage.getItem('dovrel.task-display.u1:p1') ?? '{}') as { group?: string };
  sink += value.group?.length ?? 0;
}
const bareMs = performance.now() - start;
start = performance.now();
for (let i = 0; i < READS; i++) sink += prefs.taskDisplay('u1:p1').group.length;
const guardedMs = performance.now() - start;

server.close();

const perSecond = (count: number, ms: number): string => Math.round((count * 1000) / ms).toLocaleString('en-US');
const ratio = (ms: number, baselineMs: number): string => (ms / baselineMs).toFixed(2);

console.log(`core-api: ${REQUESTS} event-page requests, ${IN_FLIGHT} in flight, against a local HTTP server`);
console.log(`  baseline fetch + JSON.parse : ${perSecond(REQUESTS, rawMs)} requests/s`);
console.log(`  api.eventsAfter             : ${perSecond(REQUESTS, catalogueMs)} requests/s  (time ratio ${ratio(catalogueMs, rawMs)})`);
console.log(`core-api: ${READS.toLocaleString('en-US')} reads of a stored task display`);
console.log(`  baseline getItem + JSON.parse : ${perSecond(READS, bareMs)} reads/s`);
console.log(`  prefs.taskDisplay (guarded)   : ${perSecond(READS, guardedMs)} reads/s  (time ratio ${ratio(guardedMs, bareMs)})`);
if (sink < 0) console.log(sink);
