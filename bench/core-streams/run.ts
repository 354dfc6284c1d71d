// Stream client, shared following, loader and route parsing under load, each against a baseline
// measured in the same run. Prints figures; never fails on a time.
import { performance } from 'node:perf_hooks';
import { WebSocket as NodeWebSocket } from 'ws';
import type { EventEnvelope } from '../../client/core/api/types.ts';
import { eventFilters } from '../../client/core/loaders/filters.ts';
import { ProjectLoader } from '../../client/core/loaders/project-loader.ts';
import { parseRoute, pathPieces } from '../../client/core/routes/route.ts';
import type { SocketConstructor } from '../../client/core/streams/connection.ts';
import { ProjectFollowRegistry } from '../../client/core/streams/follow.ts';
import { openProjectStream } from '../../client/core/streams/stream-kinds.ts';
import { StreamTestServer, envelope } from '../../client/core/streams/test-stream-server.ts';

const BURST = 10_000;
/** Each socket figure is the median of this many runs, to tame a busy machine. */
const RUNS = 5;
const FOLLOWERS = 5;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;

const rate = (count: number, ms: number) => Math.round((count / ms) * 1000);
const fmt = (n: number) => n.toLocaleString('en-US');
const ratio = (ours: number, base: number) => {
  if (base <= 0) return 'n/a';
  const r = ours / base;
  return r >= 0.01 || r === 0 ? r.toFixed(2) : r.toPrecision(1);
};

function middle(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function line(name: string, ours: string, baseline: string, r: string): void {
  console.log(`${name.padEnd(44)} ${ours.padStart(22)} ${baseline.padStart(22)} ${r.padStart(8)}`);
}

/** The server sends the whole burst after hello, then caught_up. */
function burstServer(server: StreamTestServer, kind = 'task.claimed'): void {
  const events: EventEnvelope[] = [];
  for (let seq = 1; seq <= BURST; seq++) events.push(envelope('p1', seq, kind));
  server.log.set('p1', events);
  server.serveLog();
}

/** Baseline: a bare socket that parses every message and counts events, nothing more. */
async function rawSocket(server: StreamTestServer): Promise<number> {
  const start = performance.now();
  await new Promise<void>((resolve) => {
    const socket = new NodeWebSocket(server.address('/projects/p1/stream'));
    let count = 0;
    socket.on('open', () => socket.send(JSON.stringify({ type: 'hello', token: '', after: 0 })));
    socket.on('message', (data) => {
      const message = JSON.parse(String(data)) as { type: string };
      if (message.type === 'event' && ++count === BURST) {
        socket.close();
        resolve();
      }
    });
  });
  return performance.now() - start;
}

async function streamClient(server: StreamTestServer): Promise<number> {
  const start = performance.now();
  await new Promise<void>((resolve) => {
    let count = 0;
    const stop = openProjectStream(
      'p1',
      0,
      {
        onEvent: () => {
          if (++count === BURST) {
            stop();
            resolve();
          }
        },
      },
      { WebSocket, address: server.address },
    );
  });
  return performance.now() - start;
}

async function sharedFollowers(server: StreamTestServer): Promise<{ ms: number; sockets: number }> {
  const before = server.connections.length;
  const registry = new ProjectFollowRegistry({ WebSocket, address: server.address, linger: 0 });
  const start = performance.now();
  await new Promise<void>((resolve) => {
    let delivered = 0;
    const unfollows: (() => void)[] = [];
    for (let i = 0; i < FOLLOWERS; i++) {
      unfollows.push(
        registry.follow('p1', 0, {
          onEvent: () => {
            if (++delivered === BURST * FOLLOWERS) {
              for (const u of unfollows) u();
              resolve();
            }
          },
        }),
      );
    }
  });
  return { ms: performance.now() - start, sockets: server.connections.length - before };
}

/** Our loader over a real shared stream; `load` counts the requests the burst causes. */
async function loader(server: StreamTestServer): Promise<{ ms: number; requests: number }> {
  const registry = new ProjectFollowRegistry({ WebSocket, address: server.address, linger: 0 });
  let requests = 0;
  let delivered = 0;
  let start = 0;
  let done: () => void = () => {};
  const finished = new Promise<void>((r) => (done = r));
  const l = new ProjectLoader(
    async () => {
      requests += 1;
      return { tasks: [], last_seq: 0 };
    },
    eventFilters.tasks,
    () => {},
    {
      follow: (id, cursor, handlers) =>
        registry.follow(id, cursor, {
          onEvent: (event) => {
            handlers.onEvent(event);
            if (++delivered === BURST) done();
          },
          onStatus: handlers.onStatus,
        }),
    },
  );
  start = performance.now();
  l.start('p1');
  await finished;
  const ms = performance.now() - start;
  await new Promise((r) => setTimeout(r, 100)); // let the 40 ms reload fire
  l.dispose();
  return { ms, requests };
}

/** Baseline loader: reloads on every accepted event, as a view without the pause would. */
async function naiveLoader(server: StreamTestServer): Promise<{ ms: number; requests: number }> {
  let requests = 1;
  const start = performance.now();
  await new Promise<void>((resolve) => {
    let count = 0;
    const stop = openProjectStream(
      'p1',
      0,
      {
        onEvent: (event) => {
          if (eventFilters.tasks(event)) {
            requests += 1;
            void Promise.resolve({ tasks: [], last_seq: event.seq });
          }
          if (++count === BURST) {
            stop();
            resolve();
          }
        },
      },
      { WebSocket, address: server.address },
    );
  });
  return { ms: performance.now() - start, requests };
}

function routeParsing(): { ours: number; baseline: number } {
  const paths = [
    '/',
    '/sign-in',
    '/w/acme',
    '/w/acme/projects',
    '/w/acme/inbox/STO',
    '/w/acme/settings/connections/STO',
    '/w/acme/settings/nowhere',
    '/w/acme/p/STO',
    '/w/acme/p/STO/threads/42',
    '/w/acme/p/STO/discuss/mentions/t1',
    '/w/acme/p/STO/tasks/reports/r1',
    '/w/acme/p/STO/sessions/abc/review',
    '/w/acme/p/STO/bots/b1/talk',
    '/w/a%2Fb/p/K%20Y/canvas/r%201',
  ];
  const rounds = 20_000;
  const run = (fn: (p: string) => unknown) => {
    let sink = 0;
    const start = performance.now();
    for (let i = 0; i < rounds; i++) for (const p of paths) sink += fn(p) ? 1 : 0;
    const ms = performance.now() - start;
    if (sink < 0) console.log(sink);
    return rate(rounds * paths.length, ms);
  };
  run(parseRoute); // warm up
  run(pathPieces);
  return { ours: run((p) => parseRoute(p)), baseline: run(pathPieces) };
}

async function main(): Promise<void> {
  const server = await StreamTestServer.start();
  try {
    burstServer(server);
    // Warm up both paths once so that the figures compare steady states.
    await rawSocket(server);
    await streamClient(server);

    // Interleaved, so that both see the same load on a busy machine.
    const rawRuns: number[] = [];
    const clientRuns: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      rawRuns.push(await rawSocket(server));
      clientRuns.push(await streamClient(server));
    }
    const raw = middle(rawRuns);
    const client = middle(clientRuns);
    const sharedRuns: { ms: number; sockets: number }[] = [];
    for (let i = 0; i < RUNS; i++) sharedRuns.push(await sharedFollowers(server));
    const shared = { ms: middle(sharedRuns.map((r) => r.ms)), sockets: Math.max(...sharedRuns.map((r) => r.sockets)) };
    const loaderRuns: { ms: number; requests: number }[] = [];
    const naiveRuns: { ms: number; requests: number }[] = [];
    for (let i = 0; i < RUNS; i++) {
      loaderRuns.push(await loader(server));
      naiveRuns.push(await naiveLoader(server));
    }
    const ours = { ms: middle(loaderRuns.map((r) => r.ms)), requests: Math.max(...loaderRuns.map((r) => r.requests)) };
    const naive = { ms: middle(naiveRuns.map((r) => r.ms)), requests: Math.max(...naiveRuns.map((r) => r.requests)) };
    const routeRuns = Array.from({ length: RUNS }, routeParsing);
    const routes = { ours: middle(routeRuns.map((r) => r.ours)), baseline: middle(routeRuns.map((r) => r.baseline)) };

    console.log(`core streams: burst of ${fmt(BURST)} events over a real socket on 127.0.0.1 (median of ${RUNS} runs)`);
    line('figure', 'ours', 'baseline', 'ratio');
    line('stream client, events delivered/s', fmt(rate(BURST, client)), `${fmt(rate(BURST, raw))} raw`, ratio(rate(BURST, client), rate(BURST, raw)));
    line(
      `${FOLLOWERS} shared followers, deliveries/s`,
      fmt(rate(BURST * FOLLOWERS, shared.ms)),
      `${fmt(rate(BURST, raw))} raw`,
      ratio(rate(BURST * FOLLOWERS, shared.ms), rate(BURST, raw)),
    );
    line(`${FOLLOWERS} shared followers, sockets opened`, String(shared.sockets), `${FOLLOWERS} one each`, ratio(shared.sockets, FOLLOWERS));
    line('loader, events delivered/s', fmt(rate(BURST, ours.ms)), `${fmt(rate(BURST, naive.ms))} naive`, ratio(rate(BURST, ours.ms), rate(BURST, naive.ms)));
    line('loader, requests caused (incl. first load)', fmt(ours.requests), `${fmt(naive.requests)} naive`, ratio(ours.requests, naive.requests));
    line('route parsing, paths/s', fmt(routes.ours), `${fmt(routes.baseline)} split`, ratio(routes.ours, routes.baseline));
  } finally {
    await server.stop();
  }
}

await main();
