import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import type { SocketConstructor } from './connection';
import { openSessionFollow, type SessionFollowStatus } from './session-follow';
import { StreamTestServer, settle, until } from './test-stream-server';

let server: StreamTestServer;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;

beforeEach(async () => {
  server = await StreamTestServer.start();
});
afterEach(async () => {
  await server.stop();
});

type Record_ = { id: string; state: string; title: string };

describe('following a session', () => {
  it('reads the record again when the stream catches up after a break, and not on a first catch-up that brings nothing', async () => {
    // What the server holds; a break lets it change with no "session" message to say so.
    let record: Record_ = { id: 's1', state: 'running', title: 'First' };
    let loads = 0;
    const load = async () => {
      loads++;
      return { session: { ...record }, events: [{ seq: 1, update: { type: 'prompt', text: 'hi' } }] };
    };
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'caught_up' });
        if (server.connections.length === 1) c.close();
      });
    };
    const records: Record_[] = [];
    const statuses: SessionFollowStatus[] = [];
    const stop = openSessionFollow<Record_>(
      's1',
      { onLoaded: (s) => records.push(s), onEvent: () => {}, onSession: (s) => records.push(s), onStatus: (s) => statuses.push(s) },
      {
        WebSocket,
        address: server.address,
        load: async (id) => {
          // The break happens while the first connection is up: the turn ends and it is renamed.
          if (loads === 1) record = { id, state: 'idle', title: 'Renamed' };
          return load();
        },
      },
    );
    await until(() => server.connections.length === 2 && statuses.at(-1) === 'live', 'the second catch-up');
    await until(() => records.length === 2, 'the record read again');
    expect(records.map((r) => [r.state, r.title])).toEqual([
      ['running', 'First'],
      ['idle', 'Renamed'],
    ]);
    expect(loads).toBe(2);
    await settle();
    expect(loads).toBe(2);
    stop();
  });

  it('reads the record again when the first catch-up brings events from after the first read', async () => {
    // The turn ends between the first read and the stream's start: its event is sent on catching up,
    // the record's new state only by a read.
    let record: Record_ = { id: 's1', state: 'running', title: 'T' };
    let loads = 0;
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'event', event: { seq: 2, update: { type: 'agent_text', text: 'done' } } });
        c.send({ type: 'caught_up' });
      });
    };
    const records: Record_[] = [];
    const stop = openSessionFollow<Record_>(
      's1',
      { onLoaded: (s) => records.push(s), onEvent: () => {}, onSession: (s) => records.push(s), onStatus: () => {} },
      {
        WebSocket,
        address: server.address,
        load: async (id) => {
          loads++;
          const answer = { session: { ...record }, events: loads === 1 ? [{ seq: 1, update: { type: 'prompt', text: 'hi' } }] : [] };
          record = { id, state: 'idle', title: 'T' };
          return answer;
        },
      },
    );
    await until(() => records.length === 2, 'the record read again');
    expect(records.map((r) => r.state)).toEqual(['running', 'idle']);
    await settle();
    expect(loads).toBe(2);
    stop();
  });

  it('keeps a record the stream pushed while the read was under way', async () => {
    let release: (() => void) | null = null;
    let loads = 0;
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'caught_up' });
        if (server.connections.length === 1) c.close();
        else void until(() => release !== null).then(() => c.send({ type: 'session', session: { id: 's1', state: 'ended', title: 'T' } }));
      });
    };
    const records: Record_[] = [];
    const stop = openSessionFollow<Record_>(
      's1',
      { onLoaded: (s) => records.push(s), onEvent: () => {}, onSession: (s) => records.push(s), onStatus: () => {} },
      {
        WebSocket,
        address: server.address,
        load: async () => {
          loads++;
          if (loads === 2) await new Promise<void>((resolve) => (release = resolve));
          return { session: { id: 's1', state: 'idle', title: 'T' }, events: [] };
        },
      },
    );
    await until(() => records.length === 2, 'the pushed record');
    release!();
    await settle();
    expect(records.map((r) => r.state)).toEqual(['idle', 'ended']);
    stop();
  });

  it('asks for the latest events when told to, and hands over a reader of earlier pages that tries again after a failure', async () => {
    const tails: (number | undefined)[] = [];
    const pages: number[] = [];
    let failures = 1;
    let earlier: ((before: number) => Promise<{ events: { seq: number }[]; older: boolean }>) | null | undefined;
    let cursor = -1;
    server.onConnection = (c) => void c.hello.then((hello) => ((cursor = Number(hello.after)), c.send({ type: 'caught_up' })));
    const stop = openSessionFollow<Record_>(
      's1',
      { onLoaded: (_s, _e, read) => (earlier = read), onEvent: () => {}, onSession: () => {}, onStatus: () => {} },
      {
        WebSocket,
        address: server.address,
        tail: 2,
        load: async (_id, tail) => {
          tails.push(tail);
          return { session: { id: 's1', state: 'idle', title: 'T' }, events: [{ seq: 9, update: { type: 'prompt', text: 'hi' } }, { seq: 10 }], older: true };
        },
        loadEarlier: async (_id, before) => {
          pages.push(before);
          if (failures-- > 0) throw new Error('no answer');
          return { events: [{ seq: before - 1 }], older: false };
        },
      },
    );
    await until(() => earlier !== undefined && cursor >= 0, 'the first answer and the stream');
    expect(tails).toEqual([2]);
    // The stream goes on from the last of the latest events.
    expect(cursor).toBe(10);
    const page = await earlier!(9);
    expect(page).toEqual({ events: [{ seq: 8 }], older: false });
    expect(pages).toEqual([9, 9]);
    stop();
  });

  it('gives no reader of earlier pages when the answer holds every event', async () => {
    server.onConnection = (c) => void c.hello.then(() => c.send({ type: 'caught_up' }));
    let earlier: unknown = undefined;
    const stop = openSessionFollow<Record_>(
      's1',
      { onLoaded: (_s, _e, read) => (earlier = read), onEvent: () => {}, onSession: () => {}, onStatus: () => {} },
      { WebSocket, address: server.address, tail: 2, load: async () => ({ session: { id: 's1', state: 'idle', title: 'T' }, events: [{ seq: 1 }] }) },
    );
    await until(() => earlier !== undefined, 'the first answer');
    expect(earlier).toBeNull();
    stop();
  });
});
