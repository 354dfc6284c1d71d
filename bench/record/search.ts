// Searching a record of 100,000 events on the development server: the answer time of
// `searchRecord` over its full-text index, over a real socket, against a scan of the same log
// measured in the same run. Also the first search after the events arrived (the index taking them
// in) and one more search after 1,000 new events (taken in, not rebuilt).
// Run: nice -n -15 node_modules/.bin/tsx bench/record/search.ts
import { performance } from 'node:perf_hooks';
import { createServer } from '../../devserver/src/server.ts';
import { appendEvent } from '../../devserver/src/store/event-log.ts';
import { scanEvents, searchRecord } from '../../devserver/src/store/record-search.ts';
import { seedFor, DEMO_EMAIL } from '../../devserver/src/store/seed.ts';
import { Store } from '../../devserver/src/store/store.ts';

const EVENTS = 100_000;
const PASSWORD = 'bench-password-1';
const WORDS = ['checkout', 'gallery', 'search', 'invoice', 'cart', 'coffee', 'grinder', 'delivery', 'refund', 'photos', 'mobile', 'price', 'stock', 'review', 'ledger', 'label'];
const KINDS = ['task.created', 'task.completed', 'thread.replied', 'session.state_changed', 'reference.added', 'note.posted'];
const QUERIES = ['checkout', 'gallery photos', 'refund ledg', 'grinder delivery price', 'zzzz nothing'];

const store = new Store({ seed: seedFor('team', PASSWORD) });
const project = [...store.projects.values()].find((p) => p.key === 'STO')!;
const actor = [...store.users.values()][0].id;
let n = 0;
const sentence = () => Array.from({ length: 8 }, () => WORDS[(n = (n * 1103515245 + 12345) % 2147483648) % WORDS.length]).join(' ');
const t0 = performance.now();
for (let i = 0; i < EVENTS; i++) appendEvent(store, project.id, KINDS[i % KINDS.length], actor, { title: sentence(), number: i });
const filled = performance.now() - t0;

const firstIndex = performance.now();
searchRecord(store, project.id, 'checkout');
const tookIn = performance.now() - firstIndex;

const server = await createServer(store, { log: () => {} }).listen(0);
const token = (await (await fetch(`${server.url}/v1/auth/sign-in`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email: DEMO_EMAIL, password: PASSWORD }) })).json()).token;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
async function overSocket(q: string): Promise<number> {
  const start = performance.now();
  const res = await fetch(`${server.url}/v1/projects/${project.id}/record/search?q=${encodeURIComponent(q)}`, { headers: { Authorization: `Bearer ${token}` } });
  await res.json();
  return performance.now() - start;
}
function inProcess(f: () => unknown): number {
  const start = performance.now();
  f();
  return performance.now() - start;
}

console.log(`record of ${EVENTS.toLocaleString('en-US')} events (filled in ${filled.toFixed(0)} ms); load ${(await import('node:os')).loadavg().map((l) => l.toFixed(2)).join(' ')}`);
console.log(`first search, the index taking in every event: ${tookIn.toFixed(0)} ms`);
console.log('query'.padEnd(26), 'socket ms'.padStart(10), 'index ms'.padStart(10), 'scan ms'.padStart(10), 'x faster'.padStart(9));
for (const q of QUERIES) {
  const socket: number[] = [];
  const index: number[] = [];
  const scan: number[] = [];
  for (let i = 0; i < 15; i++) {
    socket.push(await overSocket(q));
    index.push(inProcess(() => searchRecord(store, project.id, q)));
    scan.push(inProcess(() => scanEvents(store, project.id, q)));
  }
  const [s, x, c] = [median(socket), median(index), median(scan)];
  console.log(q.padEnd(26), s.toFixed(2).padStart(10), x.toFixed(2).padStart(10), c.toFixed(2).padStart(10), (c / x).toFixed(1).padStart(9));
}
for (let i = 0; i < 1000; i++) appendEvent(store, project.id, 'note.posted', actor, { text: `${sentence()} fresh` });
console.log(`one search after 1,000 new events (taken in, not rebuilt): ${inProcess(() => searchRecord(store, project.id, 'fresh')).toFixed(1)} ms; the next: ${inProcess(() => searchRecord(store, project.id, 'fresh')).toFixed(1)} ms`);
console.log('goal: an answer over the socket under 50 ms');
await server.close();
