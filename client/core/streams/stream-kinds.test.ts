import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { prefs } from '../prefs/preferences';
import type { EventEnvelope } from '../api/types';
import type { SocketConstructor, StreamStatus } from './connection';
import { openConversationsStream, openProjectStream, openSessionStream, openWorkspaceStream } from './stream-kinds';
import { StreamTestServer, envelope, settle, until } from './test-stream-server';

let server: StreamTestServer;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;
const options = () => ({ WebSocket, address: server.address });

beforeEach(async () => {
  server = await StreamTestServer.start();
});

afterEach(async () => {
  vi.useRealTimers();
  localStorage.clear();
  await server.stop();
});

const timerFakes = { toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] as const };

describe('connection cycle', () => {
  it.each([
    {
      name: 'a server that closes every connection',
      script: ['close', 'close', 'close', 'close', 'close'],
      waits: [500, 1000, 2000, 5000, 5000],
    },
    {
      name: 'caught_up resets the backoff',
      script: ['close', 'close', 'caught_up', 'close', 'close'],
      waits: [500, 1000, 500, 1000, 2000],
    },
  ])('$name: waits $waits', async ({ script, waits }) => {
    vi.useFakeTimers({ toFake: [...timerFakes.toFake] });
    server.onConnection = (c) => {
      void c.hello.then(() => {
        if (script[server.connections.indexOf(c)] === 'caught_up') c.send({ type: 'caught_up' });
        c.close();
      });
    };
    const statuses: StreamStatus[] = [];
    const stop = openProjectStream('p1', 0, { onEvent: () => {}, onStatus: (s) => statuses.push(s) }, options());
    expect(statuses).toEqual(['connecting']);
    for (const [i, wait] of waits.entries()) {
      // Each close reports "reconnecting" once, and so does each new attempt: the k-th close has
      // reached the client when there are 2k - 1 of them.
      const reconnecting = () => statuses.filter((s) => s === 'reconnecting').length;
      await until(() => reconnecting() === 2 * (i + 1) - 1, `close ${i + 1}`);
      const before = statuses.length;
      vi.advanceTimersByTime(wait - 1);
      expect(statuses.length, `no attempt before ${wait} ms`).toBe(before);
      vi.advanceTimersByTime(1);
      expect(statuses.length, `an attempt at ${wait} ms`).toBe(before + 1);
      await until(() => server.connections.length === i + 2, `connection ${i + 2}`);
    }
    stop();
  });

  it('sends hello with the stored token and cursor, then a ping every 25 seconds', async () => {
    vi.useFakeTimers({ toFake: [...timerFakes.toFake] });
    prefs.setToken('tok-123');
    const stop = openProjectStream('p1', 7, { onEvent: () => {} }, options());
    await until(() => server.connections.length === 1);
    const c = server.connections[0];
    expect(await c.hello).toEqual({ type: 'hello', token: 'tok-123', after: 7 });
    expect(c.path).toBe('/projects/p1/stream');
    vi.advanceTimersByTime(24_999);
    await settle();
    expect(c.received.filter((m) => m.type === 'ping')).toHaveLength(0);
    vi.advanceTimersByTime(1);
    await until(() => c.received.filter((m) => m.type === 'ping').length === 1, 'first ping');
    vi.advanceTimersByTime(25_000);
    await until(() => c.received.filter((m) => m.type === 'ping').length === 2, 'second ping');
    stop();
    await c.closed;
  });

  it('sends an empty token when none is stored', async () => {
    const stop = openSessionStream('s1', 0, { onEvent: () => {} }, options());
    await until(() => server.connections.length === 1);
    expect(await server.connections[0].hello).toEqual({ type: 'hello', token: '', after: 0 });
    expect(server.connections[0].path).toBe('/sessions/s1/stream');
    stop();
  });

  it('delivers a seq repeated across a reconnection once, and resumes from the advanced cursor', async () => {
    server.onConnection = (c) => {
      void c.hello.then(() => {
        if (server.connections.length === 1) {
          c.send({ type: 'event', event: envelope('p1', 1) });
          c.send({ type: 'event', event: envelope('p1', 2) });
          c.close();
        } else {
          c.send({ type: 'event', event: envelope('p1', 2) });
          c.send({ type: 'event', event: envelope('p1', 1) });
          c.send({ type: 'event', event: envelope('p1', 3) });
          c.send({ type: 'caught_up' });
        }
      });
    };
    const seqs: number[] = [];
    const statuses: StreamStatus[] = [];
    const stop = openProjectStream('p1', 0, { onEvent: (e) => seqs.push(e.seq), onStatus: (s) => statuses.push(s) }, options());
    await until(() => statuses.at(-1) === 'live', 'live', 4000);
    expect(seqs).toEqual([1, 2, 3]);
    expect((await server.connections[1].hello).after).toBe(2);
    expect(statuses).toEqual(['connecting', 'reconnecting', 'reconnecting', 'live']);
    stop();
  });

  it('after "error" reports refused and never reconnects', async () => {
    vi.useFakeTimers({ toFake: [...timerFakes.toFake] });
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'error' });
        c.close();
      });
    };
    const statuses: StreamStatus[] = [];
    openProjectStream('p1', 0, { onEvent: () => {}, onStatus: (s) => statuses.push(s) }, options());
    await until(() => server.connections[0]?.isClosed === true, 'close');
    await settle();
    vi.advanceTimersByTime(60_000);
    await settle();
    expect(statuses).toEqual(['connecting', 'refused']);
    expect(server.connections).toHaveLength(1);
  });

  it('ignores messages that are not JSON objects with a known type', async () => {
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.socket.send('not json');
        c.socket.send('[1,2]');
        c.send({ type: 'mystery', event: envelope('p1', 5) });
        c.send({ type: 'event', event: { seq: 'x', kind: 'task.created' } });
        c.send({ type: 'event', event: envelope('p1', 1) });
        c.send({ type: 'caught_up' });
      });
    };
    const events: EventEnvelope[] = [];
    const statuses: StreamStatus[] = [];
    const stop = openProjectStream('p1', 0, { onEvent: (e) => events.push(e), onStatus: (s) => statuses.push(s) }, options());
    await until(() => statuses.at(-1) === 'live');
    expect(events.map((e) => e.seq)).toEqual([1]);
    stop();
  });

  it('keeps reconnecting after a refused address without throwing', async () => {
    vi.useFakeTimers({ toFake: [...timerFakes.toFake] });
    const statuses: StreamStatus[] = [];
    const stop = openProjectStream('p1', 0, { onEvent: () => {}, onStatus: (s) => statuses.push(s) }, {
      WebSocket,
      address: () => 'not an address',
    });
    expect(statuses).toEqual(['connecting', 'reconnecting']);
    vi.advanceTimersByTime(500);
    expect(statuses).toEqual(['connecting', 'reconnecting', 'reconnecting', 'reconnecting']);
    stop();
    vi.advanceTimersByTime(10_000);
    expect(statuses).toHaveLength(4);
  });
});

describe('session stream', () => {
  it('passes session records on and drops events at or below the cursor', async () => {
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'event', event: { seq: 4, update: { type: 'message' } } });
        c.send({ type: 'event', event: { seq: 5, update: { type: 'message' } } });
        c.send({ type: 'session', session: { id: 's1', state: 'idle' } });
        c.send({ type: 'caught_up' });
      });
    };
    const seqs: number[] = [];
    const sessions: unknown[] = [];
    const statuses: StreamStatus[] = [];
    const stop = openSessionStream(
      's1',
      4,
      { onEvent: (e) => seqs.push(e.seq), onSession: (s) => sessions.push(s), onStatus: (s) => statuses.push(s) },
      options(),
    );
    await until(() => statuses.at(-1) === 'live');
    expect(seqs).toEqual([5]);
    expect(sessions).toEqual([{ id: 's1', state: 'idle' }]);
    stop();
  });
});

describe('workspace stream', () => {
  it('keeps one cursor per project; "projects" drops and adds projects; reconnection says what it has', async () => {
    const deliveries: string[] = [];
    const caughtUp: unknown[] = [];
    const projectLists: unknown[] = [];
    server.onConnection = (c) => {
      void c.hello.then(() => {
        if (server.connections.length > 1) return;
        c.send({ type: 'caught_up', projects: [{ project_id: 'a', last_seq: 3 }, { project_id: 'b', last_seq: 0 }] });
        c.send({ type: 'event', event: envelope('a', 3) }); // already seen
        c.send({ type: 'event', event: envelope('a', 4) });
        c.send({ type: 'event', event: envelope('c', 1) }); // unknown project: delivered and added
        c.send({ type: 'event', event: envelope('c', 1) });
        c.send({ type: 'projects', projects: [{ project_id: 'b', last_seq: 9 }, { project_id: 'c', last_seq: 0 }, { project_id: 'd', last_seq: 2 }] });
        c.send({ type: 'event', event: envelope('a', 2) }); // "a" was dropped: new again
        c.send({ type: 'event', event: envelope('c', 1) }); // "c" kept its seq 1
        c.send({ type: 'event', event: envelope('d', 2) });
        c.send({ type: 'event', event: envelope('d', 3) });
        c.close();
      });
    };
    const stop = openWorkspaceStream(
      'w1',
      {
        onEvent: (e) => deliveries.push(`${e.project_id}${e.seq}`),
        onCaughtUp: (p) => caughtUp.push(p),
        onProjects: (p) => projectLists.push(p),
      },
      options(),
    );
    await until(() => server.connections.length === 2, 'reconnection', 4000);
    expect(await server.connections[0].hello).toEqual({ type: 'hello', token: '', after: [] });
    expect(deliveries).toEqual(['a4', 'c1', 'a2', 'd3']);
    expect(caughtUp).toHaveLength(1);
    expect(projectLists).toHaveLength(1);
    expect(server.connections[1].path).toBe('/workspaces/w1/stream');
    const after = (await server.connections[1].hello).after as { project_id: string; last_seq: number }[];
    expect([...after].sort((x, y) => x.project_id.localeCompare(y.project_id))).toEqual([
      { project_id: 'a', last_seq: 2 },
      { project_id: 'b', last_seq: 0 },
      { project_id: 'c', last_seq: 1 },
      { project_id: 'd', last_seq: 3 },
    ]);
    stop();
  });
});

describe('conversations stream', () => {
  it('reports changes, presence and typing, sends typing only while open, and counts "ready" after a reconnection as a change of everything', async () => {
    const changed: (string | null)[] = [];
    const here: string[][] = [];
    const typing: string[] = [];
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'ready' });
        if (server.connections.length === 1) {
          c.send({ type: 'changed', conversation_id: 'c1' });
          c.send({ type: 'changed' });
          c.send({ type: 'here', people: ['u1', 'u2', 3] });
          c.send({ type: 'typing', conversation_id: 'c1', user_id: 'u2' });
        }
      });
    };
    const stream = openConversationsStream(
      'w1',
      { onChanged: (id) => changed.push(id), onHere: (p) => here.push(p), onTyping: (c, u) => typing.push(`${c}:${u}`) },
      options(),
    );
    stream.typing('dropped-before-open');
    await until(() => typing.length === 1);
    expect(await server.connections[0].hello).toEqual({ type: 'hello', token: '', after: 0 });
    expect(server.connections[0].path).toBe('/workspaces/w1/conversations/stream');
    expect(changed).toEqual(['c1', null]);
    expect(here).toEqual([['u1', 'u2']]);
    expect(typing).toEqual(['c1:u2']);
    stream.typing('c1');
    await until(() => server.connections[0].received.some((m) => m.type === 'typing'));
    expect(server.connections[0].received.filter((m) => m.type === 'typing')).toEqual([{ type: 'typing', conversation_id: 'c1' }]);
    server.connections[0].close();
    await until(() => changed.length === 3, 'ready after reconnection', 4000);
    expect(changed[2]).toBeNull();
    stream.stop();
  });
});
