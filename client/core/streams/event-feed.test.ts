import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { setServerAddress } from '../http/address';
import type { SocketConstructor } from './connection';
import { openProjectFeed, type FeedState } from './event-feed';
import { ProjectFollowRegistry } from './follow';
import { StreamTestServer, envelope, json, until } from './test-stream-server';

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
  setServerAddress('');
  await server.stop();
});

function feed(projectId: string) {
  const states: FeedState[] = [];
  const opened = openProjectFeed(projectId, (s) => states.push(s), {
    follow: (id, cursor, handlers) => registry.follow(id, cursor, handlers),
  });
  return { opened, states, seqs: () => opened.state().events.map((e) => e.seq) };
}

describe('project event feed', () => {
  it('shows the newest page oldest first, appends live events and puts older pages in front', async () => {
    server.append('p1', ...range(1, 250).map((n) => envelope('p1', n)));
    const f = feed('p1');
    expect(f.opened.state().status).toBe('loading');
    await until(() => f.opened.state().status === 'live');
    expect(f.seqs()).toEqual(range(151, 250));
    expect(f.opened.state().hasOlder).toBe(true);
    expect(server.eventRequests('p1')).toEqual(['/v1/projects/p1/events?limit=100']);
    expect((await server.connections[0].hello).after).toBe(250);

    server.publish('p1', envelope('p1', 251));
    await until(() => f.seqs().length === 101);

    f.opened.loadOlder();
    f.opened.loadOlder(); // ignored while the first is out
    expect(f.opened.state().loadingOlder).toBe(true);
    await until(() => !f.opened.state().loadingOlder);
    expect(f.seqs()).toEqual(range(51, 251));
    f.opened.loadOlder();
    await until(() => f.seqs().length === 251);
    expect(f.seqs()).toEqual(range(1, 251));
    expect(f.opened.state().hasOlder).toBe(false);
    expect(server.eventRequests('p1')).toEqual([
      '/v1/projects/p1/events?limit=100',
      '/v1/projects/p1/events?limit=100&before=151',
      '/v1/projects/p1/events?limit=100&before=51',
    ]);
    f.opened.stop();
  });

  it('follows an empty project from 0 and ignores "load older"', async () => {
    const f = feed('p2');
    await until(() => f.opened.state().status === 'live');
    expect(f.opened.state()).toMatchObject({ events: [], hasOlder: false });
    expect((await server.connections[0].hello).after).toBe(0);
    f.opened.loadOlder();
    expect(f.opened.state().loadingOlder).toBe(false);
    server.publish('p2', envelope('p2', 1));
    await until(() => f.seqs().length === 1);
    expect(server.eventRequests('p2')).toHaveLength(1);
    f.opened.stop();
  });

  it('says "failed" when the first page fails, and follows nothing', async () => {
    server.onRequest = (_url, _req, res) => {
      json(res, 500, {});
      return true;
    };
    const f = feed('p3');
    await until(() => f.opened.state().status === 'failed');
    expect(server.connections).toHaveLength(0);
    f.opened.stop();
  });
});
