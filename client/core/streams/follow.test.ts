import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import type { EventEnvelope } from '../api/types';
import { setServerAddress } from '../http/address';
import type { SocketConstructor, StreamStatus } from './connection';
import { ProjectFollowRegistry } from './follow';
import { StreamTestServer, envelope, json, settle, until } from './test-stream-server';

let server: StreamTestServer;
let registry: ProjectFollowRegistry;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

beforeEach(async () => {
  server = await StreamTestServer.start();
  server.serveLog();
  setServerAddress(server.origin);
  registry = new ProjectFollowRegistry({ WebSocket, address: server.address });
});

afterEach(async () => {
  vi.useRealTimers();
  setServerAddress('');
  await server.stop();
});

function follower(projectId: string, cursor: number) {
  const seqs: number[] = [];
  const statuses: StreamStatus[] = [];
  const unfollow = registry.follow(projectId, cursor, {
    onEvent: (e: EventEnvelope) => seqs.push(e.seq),
    onStatus: (s) => statuses.push(s),
  });
  return { seqs, statuses, unfollow };
}

describe('following a project', () => {
  it('shares one socket between followers and hands every event to each once', async () => {
    server.append('p1', ...range(1, 3).map((n) => envelope('p1', n)));
    const a = follower('p1', 0);
    const b = follower('p1', 0);
    expect(a.statuses).toEqual(['connecting']);
    expect(b.statuses).toEqual(['connecting']);
    await until(() => a.statuses.at(-1) === 'live' && b.statuses.at(-1) === 'live');
    server.publish('p1', envelope('p1', 4));
    await until(() => a.seqs.length === 4 && b.seqs.length === 4);
    expect(a.seqs).toEqual([1, 2, 3, 4]);
    expect(b.seqs).toEqual([1, 2, 3, 4]);
    expect(server.connections).toHaveLength(1);
    // A third follower joining a live entry hears "live" at once.
    const c = follower('p1', 4);
    expect(c.statuses).toEqual(['live']);
    a.unfollow();
    a.unfollow(); // only the first call counts
    server.publish('p1', envelope('p1', 5));
    await until(() => b.seqs.length === 5 && c.seqs.length === 1);
    expect(a.seqs).toHaveLength(4);
    expect(server.connections).toHaveLength(1);
    b.unfollow();
    c.unfollow();
  });

  it('reuses the socket when followed again within 5 seconds, and opens a new one after', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    const a = follower('p1', 0);
    await until(() => a.statuses.at(-1) === 'live');
    a.unfollow();
    vi.advanceTimersByTime(4_999);
    const b = follower('p1', 0);
    expect(b.statuses).toEqual(['live']);
    await settle();
    expect(server.connections).toHaveLength(1);
    expect(server.connections[0].isClosed).toBe(false);
    b.unfollow();
    vi.advanceTimersByTime(4_999);
    await settle();
    expect(server.connections[0].isClosed).toBe(false);
    vi.advanceTimersByTime(1);
    await until(() => server.connections[0].isClosed, 'the lingering socket closes');
    expect(registry.followedProjects).toEqual([]);
    const c = follower('p1', 0);
    expect(c.statuses).toEqual(['connecting']);
    await until(() => server.connections.length === 2);
    c.unfollow();
  });

  it('catches a follower with an older cursor up from the kept events, without a request', async () => {
    server.append('p1', ...range(1, 6).map((n) => envelope('p1', n)));
    // The kept events start at 3: exactly the next one the second follower needs.
    const a = follower('p1', 2);
    await until(() => a.seqs.length === 4);
    const b = follower('p1', 2);
    expect(b.seqs).toEqual([3, 4, 5, 6]);
    server.publish('p1', envelope('p1', 7));
    await until(() => b.seqs.length === 5);
    expect(b.seqs).toEqual([3, 4, 5, 6, 7]);
    expect(server.eventRequests('p1')).toEqual([]);
    a.unfollow();
    b.unfollow();
  });

  it('catches up by eventsAfter pages when the kept events do not reach, holding live events until done', async () => {
    server.append('p1', ...range(1, 13).map((n) => envelope('p1', n)));
    server.pageLimit = 3;
    // The second page is held back until a live event has arrived, so that it waits in the list.
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    server.onRequest = async (url) => {
      if (url.searchParams.get('after') === '8') await held;
      return false;
    };
    const a = follower('p1', 10);
    await until(() => a.seqs.length === 3);
    const b = follower('p1', 5);
    await until(() => server.eventRequests('p1').length === 2, 'second page asked');
    server.publish('p1', envelope('p1', 14));
    await until(() => a.seqs.length === 4);
    expect(b.seqs).toEqual([6, 7, 8]);
    release();
    await until(() => b.seqs.length === 9);
    expect(b.seqs).toEqual(range(6, 14));
    expect(server.eventRequests('p1')).toEqual([
      '/v1/projects/p1/events?after=5&limit=500',
      '/v1/projects/p1/events?after=8&limit=500',
      '/v1/projects/p1/events?after=11&limit=500',
    ]);
    expect(server.connections).toHaveLength(1);
    a.unfollow();
    b.unfollow();
  });

  it.each([
    { cursor: 100, requests: [] },
    // 501 missing events take two pages of at most 500.
    { cursor: 99, requests: ['/v1/projects/p1/events?after=99&limit=500', '/v1/projects/p1/events?after=599&limit=500'] },
  ])('keeps only the last 500 events: a follower at $cursor after 600 asks $requests', async ({ cursor, requests }) => {
    const a = follower('p1', 0);
    await until(() => a.statuses.at(-1) === 'live');
    server.publish('p1', ...range(1, 600).map((n) => envelope('p1', n)));
    await until(() => a.seqs.length === 600);
    const b = follower('p1', cursor);
    await until(() => b.seqs.length === 600 - cursor);
    expect(b.seqs).toEqual(range(cursor + 1, 600));
    expect(server.eventRequests('p1')).toEqual(requests);
    a.unfollow();
    b.unfollow();
  });

  it('gives a follower whose catch-up fails its own stream from its own cursor', async () => {
    server.append('p1', ...range(1, 12).map((n) => envelope('p1', n)));
    server.onRequest = (url, _req, res) => {
      if (!url.pathname.endsWith('/events')) return false;
      json(res, 500, { error: { code: 'broken', message: 'Broken.' } });
      return true;
    };
    const a = follower('p1', 10);
    await until(() => a.seqs.length === 2);
    const b = follower('p1', 4);
    await until(() => server.connections.length === 2, 'a private stream');
    expect((await server.connections[1].hello).after).toBe(4);
    await until(() => b.seqs.length === 8);
    expect(b.seqs).toEqual(range(5, 12));
    server.publish('p1', envelope('p1', 13));
    await until(() => a.seqs.length === 3 && b.seqs.length === 9);
    expect(b.seqs.at(-1)).toBe(13);
    expect(a.seqs).toEqual([11, 12, 13]);
    b.unfollow();
    await until(() => server.connections[1].isClosed, 'private stream closed');
    expect(server.connections[0].isClosed).toBe(false);
    a.unfollow();
  });

  it('forgets a refused entry so that the next follower opens a fresh connection', async () => {
    server.onConnection = (c) => {
      void c.hello.then(() => {
        if (server.connections.length === 1) c.send({ type: 'error' });
        else c.send({ type: 'caught_up' });
      });
    };
    const a = follower('p1', 0);
    await until(() => a.statuses.at(-1) === 'refused');
    expect(registry.followedProjects).toEqual([]);
    const b = follower('p1', 0);
    await until(() => b.statuses.at(-1) === 'live');
    expect(a.statuses).toEqual(['connecting', 'refused']);
    expect(server.connections).toHaveLength(2);
    a.unfollow();
    b.unfollow();
  });
});
