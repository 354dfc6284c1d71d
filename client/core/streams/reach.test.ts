import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import type { SocketConstructor } from './connection';
import { serverCutOff, subscribeReach } from './reach';
import { openProjectStream, openSessionStream } from './stream-kinds';
import { StreamTestServer, until } from './test-stream-server';

let server: StreamTestServer;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;
const options = () => ({ WebSocket, address: server.address });
const stops: (() => void)[] = [];

beforeEach(async () => {
  server = await StreamTestServer.start();
});

afterEach(async () => {
  for (const stop of stops.splice(0)) stop();
  await server.stop();
});

describe('whether the server can be reached', () => {
  it('is cut off from a drop until every dropped stream catches up again', async () => {
    let refuse = false;
    server.onConnection = (c) => void c.hello.then(() => c.send({ type: refuse ? 'error' : 'caught_up' }));
    let changes = 0;
    stops.push(subscribeReach(() => changes++));
    stops.push(openProjectStream('p1', 0, { onEvent: () => {} }, options()));
    stops.push(openSessionStream('s1', 0, { onEvent: () => {}, onSession: () => {} }, options()));
    await until(() => server.connections.length === 2, 'both streams');
    await new Promise((r) => setTimeout(r, 50));
    expect(serverCutOff()).toBe(false);

    // The server goes away: both streams drop; the page is cut off while either is down.
    server.connections[0].close();
    await until(() => serverCutOff(), 'the first drop');
    server.connections[1].close();
    await until(() => server.connections.length >= 3, 'a new attempt');
    await until(() => server.connections.length >= 4, 'a second new attempt', 4000);
    await until(() => !serverCutOff(), 'both caught up again', 4000);
    expect(changes).toBeGreaterThanOrEqual(2);

    // A stream refused on its way back no longer counts as cut off: it has stopped for good.
    refuse = true;
    server.connections.at(-1)!.close();
    await until(() => serverCutOff(), 'the third drop');
    await until(() => !serverCutOff(), 'the refusal', 4000);
  });

  it('forgets a stream that is stopped while cut off', async () => {
    server.onConnection = (c) => void c.hello.then(() => c.close());
    const stop = openProjectStream('p1', 0, { onEvent: () => {} }, options());
    await until(() => serverCutOff(), 'the drop');
    stop();
    expect(serverCutOff()).toBe(false);
  });
});
