import { act, cleanup, renderHook } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { api } from '../api/catalogue';
import { setServerAddress } from '../http/address';
import { subscribeClock } from '../clock/clock';
import { useNow } from '../clock/use-now';
import type { SocketConstructor } from '../streams/connection';
import { setDefaultWebSocket } from '../streams/environment';
import { StreamTestServer, envelope, json, settle, until } from '../streams/test-stream-server';
import { eventFilters } from './filters';
import { startPoll } from './polling';
import { usePoll } from './use-poll';
import { useProjectLoader } from './use-project-loader';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('useProjectLoader', () => {
  let server: StreamTestServer;
  const answers = new Map<string, number>();
  beforeAll(() => setDefaultWebSocket(NodeWebSocket as unknown as SocketConstructor));
  afterAll(() => setDefaultWebSocket(undefined));
  beforeEach(async () => {
    answers.clear();
    server = await StreamTestServer.start();
    server.serveLog();
    setServerAddress(server.origin);
    server.onRequest = (url, _req, res) => {
      const m = url.pathname.match(/^\/v1\/projects\/([^/]+)\/threads$/);
      if (!m) return false;
      const n = (answers.get(m[1]) ?? 0) + 1;
      answers.set(m[1], n);
      json(res, 200, { threads: [{ project: m[1], n }], unread: [], last_seq: server.log.get(m[1])?.length ?? 0 });
      return true;
    };
  });
  afterEach(async () => {
    setServerAddress('');
    await server.stop();
  });

  it('loads, reloads on the events its filter accepts, and starts over on another project', async () => {
    const { result, rerender, unmount } = renderHook(
      ({ projectId }) => useProjectLoader(projectId, () => api.threads(projectId), eventFilters.threads),
      { initialProps: { projectId: 'pa' } },
    );
    expect(result.current.status).toBe('loading');
    await until(() => result.current.status === 'live');
    expect(result.current.data).toMatchObject({ threads: [{ project: 'pa', n: 1 }] });
    act(() => server.publish('pa', envelope('pa', 1, 'thread.started')));
    await until(() => answers.get('pa') === 2);
    await until(() => (result.current.data as unknown as { threads: { n: number }[] }).threads[0].n === 2);

    rerender({ projectId: 'pb' });
    expect(result.current.data).toBeUndefined();
    await until(() => result.current.status === 'live');
    expect(result.current.data).toMatchObject({ threads: [{ project: 'pb', n: 1 }] });
    await act(() => result.current.reload());
    expect(result.current.data).toMatchObject({ threads: [{ project: 'pb', n: 2 }] });
    unmount();
  });

  it.each([
    ['another project', { projectId: 'pb', extraKey: 1 }],
    ['another extra key', { projectId: 'pa', extraKey: 2 }],
  ])('never renders the old answer under %s, not even once', async (_name, next) => {
    const renders: unknown[] = [];
    const { result, rerender, unmount } = renderHook(
      ({ projectId, extraKey }) => {
        const view = useProjectLoader(projectId, () => api.threads(projectId), eventFilters.threads, extraKey);
        renders.push(view.data);
        return view;
      },
      { initialProps: { projectId: 'pa', extraKey: 1 } },
    );
    await until(() => result.current.status === 'live');
    const old = result.current.data;
    const from = renders.length;
    rerender(next);
    await until(() => result.current.status === 'live' && result.current.data !== undefined);
    expect(renders.slice(from).filter((data) => data === old)).toEqual([]);
    unmount();
  });

  it('loads nothing without a project', async () => {
    const { result } = renderHook(() => useProjectLoader(null, () => api.threads('x'), eventFilters.threads));
    await settle(30);
    expect(result.current).toMatchObject({ data: undefined, error: null, status: 'loading' });
    expect(server.requests).toEqual([]);
  });
});

describe('polling', () => {
  it('runs at once and then on its interval, keeps the last good answer through failures, and stops', async () => {
    vi.useFakeTimers();
    let calls = 0;
    const answers: number[] = [];
    const stop = startPoll(
      async () => {
        calls += 1;
        if (calls === 2) throw new Error('down');
        return calls;
      },
      10_000,
      (a) => answers.push(a),
    );
    expect(calls).toBe(1);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(calls).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls).toBe(3);
    expect(answers).toEqual([1, 3]);
    stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(calls).toBe(3);
  });

  it('skips a tick while a call is still out, and drops an answer that comes after the stop', async () => {
    vi.useFakeTimers();
    let resolve: (v: string) => void = () => {};
    let calls = 0;
    const answers: string[] = [];
    const stop = startPoll(
      () => {
        calls += 1;
        return new Promise<string>((r) => (resolve = r));
      },
      1_000,
      (a) => answers.push(a),
    );
    await vi.advanceTimersByTimeAsync(3_000);
    expect(calls).toBe(1);
    stop();
    resolve('late');
    await vi.advanceTimersByTimeAsync(0);
    expect(answers).toEqual([]);
  });

  it('usePoll never renders the answer for the old key under a new one', async () => {
    vi.useFakeTimers();
    const renders: [string, string | undefined][] = [];
    const { rerender, unmount } = renderHook(
      ({ key }) => {
        const answer = usePoll(async () => key, 10_000, true, key);
        renders.push([key, answer]);
        return answer;
      },
      { initialProps: { key: 'a' } },
    );
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(renders.at(-1)).toEqual(['a', 'a']);
    rerender({ key: 'b' });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(renders.at(-1)).toEqual(['b', 'b']);
    expect(renders.filter(([key, answer]) => answer !== undefined && answer !== key)).toEqual([]);
    unmount();
  });

  it('usePoll gives the latest answer and stops with the view', async () => {
    vi.useFakeTimers();
    let n = 0;
    const { result, unmount } = renderHook(() => usePoll(async () => ++n, 15_000));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(15_000));
    expect(result.current).toBe(2);
    unmount();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(n).toBe(2);
  });
});

describe('the clock', () => {
  it('re-reads "now" every interval, one timer per interval however many listen', () => {
    vi.useFakeTimers();
    const ticks: number[] = [];
    const a = subscribeClock(15_000, () => ticks.push(1));
    const b = subscribeClock(15_000, () => ticks.push(2));
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(15_000);
    expect(ticks).toEqual([1, 2]);
    a();
    vi.advanceTimersByTime(15_000);
    expect(ticks).toEqual([1, 2, 2]);
    b();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    [undefined, 15_000],
    [60_000, 60_000],
  ])('useNow(%s) redraws after %s ms', (interval, every) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-02T10:00:00Z'));
    const { result } = renderHook(() => useNow(interval));
    const first = result.current;
    act(() => vi.advanceTimersByTime(every - 1));
    expect(result.current).toBe(first);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe(first + every);
  });
});
