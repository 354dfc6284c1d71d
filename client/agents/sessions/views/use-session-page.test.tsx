// Opening a long session: the page is drawn from the latest events before the whole log is folded,
// and the whole conversation takes its place once the slices are through.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SessionFollowDependencies, SessionFollowHandlers } from '../../../core/streams/session-follow.ts';

const follow: { handlers: SessionFollowHandlers<unknown> | null; deps: SessionFollowDependencies | undefined } = { handlers: null, deps: undefined };
vi.mock('../../../core/streams/session-follow.ts', () => ({
  openSessionFollow: (_id: string, handlers: SessionFollowHandlers<unknown>, deps?: SessionFollowDependencies) => {
    follow.handlers = handlers;
    follow.deps = deps;
    return () => undefined;
  },
}));

import { foldEvents, TAIL_EVENTS, type Item, type SessionEvent, type Slicer } from '../fold/index.ts';
import type { SessionRecord } from '../model/index.ts';
import { useSessionPage } from './use-session-page.ts';

afterEach(cleanup);

const record = { id: 's1', state: 'idle', agent: 'codex', agent_name: null } as unknown as SessionRecord;

function log(turns: number): SessionEvent[] {
  const out: SessionEvent[] = [];
  for (let t = 0; t < turns; t++) {
    const update = [{ type: 'prompt', text: `Turn ${t}`, attached: [] }, ...Array.from({ length: 9 }, (_, i) => ({ type: 'agent_text', text: `${t}.${i} ` }))];
    for (const u of update) out.push({ seq: out.length + 1, created_at: new Date(Date.UTC(2026, 0, 5) + out.length * 1000).toISOString(), update: u });
  }
  return out;
}

const prompts = (items: readonly Item[]) => items.flatMap((i) => (i.type === 'prompt' ? [i.text] : []));

function handSlicer() {
  const tasks: (() => void)[] = [];
  let clock = 0;
  const slicer: Slicer = {
    later: (task) => {
      tasks.push(task);
      return () => tasks.splice(tasks.indexOf(task) >>> 0, 1);
    },
    now: () => (clock += 1),
  };
  return { tasks, slicer };
}

describe('useSessionPage', () => {
  it('draws the last message of a long session before the whole log is folded', () => {
    const { tasks, slicer } = handSlicer();
    const events = log(Math.ceil((TAIL_EVENTS * 4) / 10));
    const { result } = renderHook(() => useSessionPage('s1', slicer));
    act(() => follow.handlers!.onLoaded(record, events, null));

    const first = result.current.page;
    expect(first.partial).toBe(true);
    expect(prompts(first.fold.items).at(-1)).toBe(`Turn ${events.length / 10 - 1}`);
    expect(prompts(first.fold.items)).not.toContain('Turn 0');
    // Only the latest events were folded before this was drawn.
    expect(first.fold.version).toBeLessThanOrEqual(TAIL_EVENTS);

    act(() => {
      while (tasks.length) tasks.shift()!();
    });
    const whole = result.current.page;
    expect(whole.partial).toBe(false);
    expect(result.current.version).toBeGreaterThan(1);
    expect(whole.fold).toEqual(foldEvents(events));
  });

  it('asks for the latest events only, draws them, and reads the earlier ones in pages behind them', async () => {
    const { tasks, slicer } = handSlicer();
    const events = log(Math.ceil((TAIL_EVENTS * 4) / 10));
    const { result } = renderHook(() => useSessionPage('s1', slicer));
    expect(follow.deps?.tail).toBe(TAIL_EVENTS);

    const tail = events.slice(events.length - TAIL_EVENTS);
    const asked: number[] = [];
    const earlier = async (before: number) => {
      asked.push(before);
      const end = events.findIndex((e) => e.seq >= before);
      return { events: events.slice(Math.max(0, end - 2000), end), older: end > 2000 };
    };
    act(() => follow.handlers!.onLoaded(record, tail, earlier));
    const first = result.current.page;
    expect(first.partial).toBe(true);
    expect(prompts(first.fold.items).at(-1)).toBe(`Turn ${events.length / 10 - 1}`);
    expect(prompts(first.fold.items)).not.toContain('Turn 0');
    expect(asked).toEqual([]);

    for (let i = 0; i < 1000 && result.current.page.partial; i++) {
      await act(async () => {
        await Promise.resolve();
        tasks.shift()?.();
      });
    }
    expect(asked).toEqual([tail[0].seq, tail[0].seq - 2000, tail[0].seq - 4000]);
    expect(result.current.page.partial).toBe(false);
    expect(result.current.page.fold).toEqual(foldEvents(events));
  });
});
