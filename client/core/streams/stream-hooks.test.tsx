import { act, cleanup, renderHook } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { setServerAddress } from '../http/address';
import { prefs } from '../prefs/preferences';
import type { SocketConstructor } from './connection';
import { setDefaultWebSocket } from './environment';
import { StreamTestServer, envelope, json, until } from './test-stream-server';
import { useConversations } from './use-conversations';
import { useProjectFeed } from './use-project-feed';
import { useSessionStream } from './use-session-stream';

// These run the page's own wiring: the default registry, the stored token and the server address.
let server: StreamTestServer;
let sessionAnswer: { status: number; body: unknown };

beforeAll(() => setDefaultWebSocket(NodeWebSocket as unknown as SocketConstructor));
afterAll(() => setDefaultWebSocket(undefined));

beforeEach(async () => {
  server = await StreamTestServer.start();
  server.serveLog();
  setServerAddress(server.origin);
  prefs.setToken('tok-hooks');
  sessionAnswer = { status: 200, body: {} };
  server.onRequest = (url, _req, res) => {
    if (url.pathname === '/v1/sessions/s1') {
      json(res, sessionAnswer.status, sessionAnswer.body);
      return true;
    }
    if (url.pathname === '/v1/workspaces/w1/conversations') {
      json(res, 200, { conversations: [{ id: 'c1' }] });
      return true;
    }
    return false;
  };
});

/** Connections on one stream path: a stream lingering from an earlier test may reach a server that got its port. */
const on = (path: string) => server.connections.filter((c) => c.path === path);

afterEach(async () => {
  cleanup();
  localStorage.clear();
  setServerAddress('');
  await server.stop();
});

describe('useProjectFeed', () => {
  it('shows the feed and follows the project with the stored token', async () => {
    server.append('pf', ...[1, 2, 3].map((n) => envelope('pf', n)));
    const { result, unmount } = renderHook(() => useProjectFeed('pf'));
    expect(result.current.status).toBe('loading');
    await until(() => result.current.status === 'live');
    expect(result.current.events.map((e) => e.seq)).toEqual([1, 2, 3]);
    expect(result.current.hasOlder).toBe(false);
    expect(await on('/projects/pf/stream')[0].hello).toEqual({ type: 'hello', token: 'tok-hooks', after: 3 });
    act(() => server.publish('pf', envelope('pf', 4)));
    await until(() => result.current.events.length === 4);
    unmount();
  });
});

describe('a change of project or session', () => {
  it("never renders the old feed's events under the new project", async () => {
    server.append('pa', envelope('pa', 1));
    server.append('pb', envelope('pb', 1), envelope('pb', 2));
    const renders: { projectId: string; projects: string[] }[] = [];
    const { result, rerender, unmount } = renderHook(
      ({ projectId }) => {
        const view = useProjectFeed(projectId);
        renders.push({ projectId, projects: view.events.map((e) => e.project_id) });
        return view;
      },
      { initialProps: { projectId: 'pa' } },
    );
    await until(() => result.current.status === 'live' && result.current.events.length === 1);
    rerender({ projectId: 'pb' });
    await until(() => result.current.status === 'live' && result.current.events.length === 2);
    expect(renders.filter((r) => r.projects.some((p) => p !== r.projectId))).toEqual([]);
    unmount();
  });

  it("never renders the old session's events under the new session", async () => {
    server.onRequest = (url, _req, res) => {
      const id = url.pathname.match(/^\/v1\/sessions\/([^/]+)$/)?.[1];
      if (!id) return false;
      json(res, 200, { session: { id }, events: [{ seq: 1, of: id }] });
      return true;
    };
    server.onConnection = (c) => void c.hello.then(() => c.send({ type: 'caught_up' }));
    const renders: { sessionId: string; session: string | undefined; events: unknown[] }[] = [];
    const { result, rerender, unmount } = renderHook(
      ({ sessionId }) => {
        const view = useSessionStream<{ id: string }>(sessionId);
        renders.push({ sessionId, session: view.session?.id, events: view.events.map((e) => e.of) });
        return view;
      },
      { initialProps: { sessionId: 's1' } },
    );
    await until(() => result.current.status === 'live');
    rerender({ sessionId: 's2' });
    await until(() => result.current.status === 'live' && result.current.session?.id === 's2');
    const foreign = renders.filter(
      (r) => (r.session !== undefined && r.session !== r.sessionId) || r.events.some((of) => of !== r.sessionId),
    );
    expect(foreign).toEqual([]);
    unmount();
  });
});

describe('useSessionStream', () => {
  it('loads the session, follows from its last event, skips what it has and takes new records', async () => {
    sessionAnswer = { status: 200, body: { session: { id: 's1', state: 'running' }, events: [{ seq: 1 }, { seq: 2 }] } };
    server.onConnection = (c) => {
      void c.hello.then(() => {
        c.send({ type: 'event', event: { seq: 2, update: { type: 'message' } } });
        for (let seq = 3; seq <= 50; seq++) c.send({ type: 'event', event: { seq, update: { type: 'message' } } });
        c.send({ type: 'session', session: { id: 's1', state: 'idle' } });
        c.send({ type: 'caught_up' });
      });
    };
    const { result, unmount } = renderHook(() => useSessionStream<{ id: string; state: string }>('s1'));
    await until(() => result.current.status === 'live' && result.current.events.length === 50);
    expect(result.current.events.map((e) => e.seq)).toEqual(Array.from({ length: 50 }, (_, i) => i + 1));
    expect(result.current.session).toEqual({ id: 's1', state: 'idle' });
    expect(on('/sessions/s1/stream')).toHaveLength(1);
    expect((await on('/sessions/s1/stream')[0].hello).after).toBe(2);
    unmount();
  });

  it('reads the record again when the stream comes back, so a change made while it was away shows', async () => {
    sessionAnswer = { status: 200, body: { session: { id: 's1', state: 'running' }, events: [{ seq: 1 }] } };
    server.onConnection = (c) => void c.hello.then(() => c.send({ type: 'caught_up' }));
    const { result, unmount } = renderHook(() => useSessionStream<{ id: string; state: string }>('s1'));
    await until(() => result.current.status === 'live');
    sessionAnswer = { status: 200, body: { session: { id: 's1', state: 'machine_offline' }, events: [{ seq: 1 }] } };
    on('/sessions/s1/stream')[0].close();
    await until(() => result.current.session?.state === 'machine_offline', 'the record read again', 4000);
    expect(result.current.status).toBe('live');
    unmount();
  });

  it.each([
    [{ status: 404, body: { error: { code: 'not_found', message: 'No such session.' } } }, 'No such session.'],
    [{ status: 500, body: { error: {} } }, 'The server gave an answer this app did not understand.'],
  ])('a failed load shows the message with status "failed"', async (answer, message) => {
    sessionAnswer = answer;
    const { result } = renderHook(() => useSessionStream('s1'));
    await until(() => result.current.status === 'failed');
    expect(result.current.error).toBe(message);
    expect(on('/sessions/s1/stream')).toHaveLength(0);
  });
});

describe('useConversations', () => {
  it('shares one connection between views of the workspace and passes typing on', async () => {
    server.onConnection = (c) => void c.hello.then(() => c.send({ type: 'ready' }));
    const first = renderHook(() => useConversations('w1'));
    const second = renderHook(() => useConversations('w1'));
    await until(() => first.result.current.conversations.length === 1 && second.result.current.conversations.length === 1);
    const streams = on('/workspaces/w1/conversations/stream');
    expect(streams).toHaveLength(1);
    const [stream] = streams;
    await until(() => stream.received.length > 0);
    act(() => first.result.current.typing('c1'));
    await until(() => stream.received.some((m) => m.type === 'typing'));
    act(() => stream.send({ type: 'typing', conversation_id: 'c1', user_id: 'u2' }));
    await until(() => second.result.current.typingIn('c1').length === 1);
    expect(second.result.current.isPresent('u2')).toBeUndefined();
    first.unmount();
    second.unmount();
  });
});
