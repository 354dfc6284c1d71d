import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { setServerAddress } from '../http/address';
import type { SocketConstructor } from './connection';
import { ConversationsHub, changeCount, conversationsStopDelay, isPresent, typingIn } from './conversations-hub';
import { StreamTestServer, json, settle, until, type TestConnection } from './test-stream-server';

let server: StreamTestServer;
let hub: ConversationsHub;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;
let listVersion = 0;

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  server = await StreamTestServer.start();
  setServerAddress(server.origin);
  listVersion = 0;
  server.onRequest = (url, _req, res) => {
    const m = url.pathname.match(/^\/v1\/workspaces\/([^/]+)\/conversations$/);
    if (!m) return false;
    listVersion += 1;
    json(res, 200, { conversations: [{ id: `${m[1]}-c1`, version: listVersion }] });
    return true;
  };
  server.onConnection = (c) => void c.hello.then(() => c.send({ type: 'ready' }));
  hub = new ConversationsHub({ WebSocket, address: server.address });
});

afterEach(async () => {
  // Every test has let its users go: let the 2-second stop happen before the server goes.
  vi.advanceTimersByTime(conversationsStopDelay);
  vi.useRealTimers();
  setServerAddress('');
  await server.stop();
});

const listRequests = () => server.requests.filter((r) => r.endsWith('/conversations'));
const typingSent = (c: TestConnection) => c.received.filter((m) => m.type === 'typing').map((m) => m.conversation_id);

async function joined(workspaceId: string) {
  const leave = hub.join(workspaceId);
  await until(() => server.connections.some((c) => c.path === `/workspaces/${workspaceId}/conversations/stream` && c.received.length > 0));
  return leave;
}

describe('the conversations connection', () => {
  it('is one per workspace for all its users, loads the list, and counts changes', async () => {
    const leaveA = await joined('w1');
    const leaveB = hub.join('w1');
    await until(() => hub.snapshot().conversations.length === 1);
    expect(server.connections).toHaveLength(1);
    expect(listRequests()).toEqual(['/v1/workspaces/w1/conversations']);
    const c = server.connections[0];
    c.send({ type: 'changed', conversation_id: 'c1' });
    await until(() => listRequests().length === 2);
    expect(changeCount(hub.snapshot(), 'c1')).toBe(1);
    expect(changeCount(hub.snapshot(), 'c2')).toBe(0);
    c.send({ type: 'changed' });
    await until(() => listRequests().length === 3);
    expect(changeCount(hub.snapshot(), 'c1')).toBe(2);
    expect(changeCount(hub.snapshot(), 'c2')).toBe(1);
    await until(() => (hub.snapshot().conversations[0] as { version: number }).version === 3);
    leaveA();
    leaveB();
  });

  it('knows presence only after the first "here"', async () => {
    const leave = await joined('w1');
    expect(isPresent(hub.snapshot(), 'u1')).toBeUndefined();
    server.connections[0].send({ type: 'here', people: ['u1'] });
    await until(() => hub.snapshot().present !== null);
    expect(isPresent(hub.snapshot(), 'u1')).toBe(true);
    expect(isPresent(hub.snapshot(), 'u2')).toBe(false);
    leave();
  });

  it('keeps a typing mark for 6 seconds after the last "typing", and a change clears it', async () => {
    const leave = await joined('w1');
    const c = server.connections[0];
    c.send({ type: 'typing', conversation_id: 'c1', user_id: 'u2' });
    await until(() => typingIn(hub.snapshot(), 'c1', Date.now()).length === 1);
    expect(typingIn(hub.snapshot(), 'c1', Date.now())).toEqual(['u2']);
    vi.advanceTimersByTime(3_000);
    c.send({ type: 'typing', conversation_id: 'c1', user_id: 'u2' }); // renewed at 3 s
    await until(() => hub.snapshot().typing.c1?.u2 === Date.now() + 6_000);
    vi.advanceTimersByTime(3_050); // the first check runs and keeps the renewed mark
    expect(typingIn(hub.snapshot(), 'c1', Date.now())).toEqual(['u2']);
    vi.advanceTimersByTime(2_949);
    expect(typingIn(hub.snapshot(), 'c1', Date.now())).toEqual(['u2']);
    vi.advanceTimersByTime(1);
    expect(typingIn(hub.snapshot(), 'c1', Date.now())).toEqual([]);
    vi.advanceTimersByTime(50);
    expect(hub.snapshot().typing).toEqual({});

    c.send({ type: 'typing', conversation_id: 'c2', user_id: 'u3' });
    await until(() => typingIn(hub.snapshot(), 'c2', Date.now()).length === 1);
    c.send({ type: 'changed', conversation_id: 'c2' });
    await until(() => typingIn(hub.snapshot(), 'c2', Date.now()).length === 0);
    leave();
  });

  it('sends "typing" at most once per 2.5 seconds per conversation', async () => {
    const leave = await joined('w1');
    const c = server.connections[0];
    hub.sendTyping('c1');
    vi.advanceTimersByTime(1_000);
    hub.sendTyping('c1');
    hub.sendTyping('c2');
    vi.advanceTimersByTime(1_499);
    hub.sendTyping('c1');
    vi.advanceTimersByTime(1);
    hub.sendTyping('c1');
    await until(() => typingSent(c).length === 3);
    await settle();
    expect(typingSent(c)).toEqual(['c1', 'c2', 'c1']);
    leave();
  });

  it('stops 2 seconds after the last user leaves, unless another comes', async () => {
    const leave = await joined('w1');
    leave();
    vi.advanceTimersByTime(1_999);
    const again = hub.join('w1');
    vi.advanceTimersByTime(10_000);
    await settle();
    expect(server.connections).toHaveLength(1);
    expect(server.connections[0].isClosed).toBe(false);
    again();
    again(); // only the first call counts
    vi.advanceTimersByTime(1_999);
    await settle();
    expect(server.connections[0].isClosed).toBe(false);
    vi.advanceTimersByTime(1);
    await until(() => server.connections[0].isClosed, 'closed after 2 s');
  });

  it('moves to another workspace: the old connection stops and the state starts afresh', async () => {
    const leaveOld = await joined('w1');
    server.connections[0].send({ type: 'here', people: ['u1'] });
    server.connections[0].send({ type: 'changed', conversation_id: 'c1' });
    await until(() => changeCount(hub.snapshot(), 'c1') === 1 && hub.snapshot().present !== null);
    const leaveNew = await joined('w2');
    await until(() => server.connections[0].isClosed, 'old connection closed');
    expect(hub.snapshot().workspaceId).toBe('w2');
    expect(changeCount(hub.snapshot(), 'c1')).toBe(0);
    expect(hub.snapshot().present).toBeNull();
    await until(() => (hub.snapshot().conversations[0] as { id: string } | undefined)?.id === 'w2-c1');
    // A user of the old workspace leaving does not end the new connection.
    leaveOld();
    vi.advanceTimersByTime(5_000);
    await settle();
    expect(server.connections[1].isClosed).toBe(false);
    leaveNew();
  });

  it('counts "ready" after a reconnection as a change of everything', async () => {
    const leave = await joined('w1');
    expect(changeCount(hub.snapshot(), 'c9')).toBe(0);
    server.connections[0].close();
    // Let the backoff pass once the close has arrived.
    await until(() => {
      vi.advanceTimersByTime(100);
      return server.connections.length === 2;
    }, 'reconnection');
    await until(() => changeCount(hub.snapshot(), 'c9') === 1, 'ready after reconnection');
    expect(server.connections).toHaveLength(2);
    leave();
  });
});
