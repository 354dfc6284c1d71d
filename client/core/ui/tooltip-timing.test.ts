import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipTiming, placeTip } from './tooltip-timing';

describe('tooltip timing', () => {
  let shown: Array<[string, boolean]>;
  let hides: number;
  let timing: TooltipTiming<string>;
  beforeEach(() => {
    vi.useFakeTimers();
    shown = [];
    hides = 0;
    timing = new TooltipTiming<string>({ show: (t, instant) => shown.push([t, instant]), hide: () => hides++ });
  });
  afterEach(() => vi.useRealTimers());

  it('shows after 450 ms of rest, and not when left before', () => {
    timing.enter('a');
    vi.advanceTimersByTime(449);
    expect(shown).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual([['a', false]]);

    timing.leave();
    vi.advanceTimersByTime(1000);
    timing.enter('b');
    vi.advanceTimersByTime(200);
    timing.leave();
    vi.advanceTimersByTime(1000);
    expect(shown).toEqual([['a', false]]);
  });

  it('moving from one tip to another shows the next at once, without the grow-in', () => {
    timing.enter('a');
    vi.advanceTimersByTime(450);
    timing.enter('b');
    expect(shown).toEqual([['a', false], ['b', true]]);
    expect(hides).toBe(1);
  });

  it('within 400 ms after one hid, the next is instant; later it waits again', () => {
    timing.enter('a');
    vi.advanceTimersByTime(450);
    timing.leave();
    vi.advanceTimersByTime(400);
    timing.enter('b');
    expect(shown.at(-1)).toEqual(['b', true]);
    timing.leave();
    vi.advanceTimersByTime(401);
    timing.enter('c');
    expect(shown.at(-1)).toEqual(['b', true]);
    vi.advanceTimersByTime(450);
    expect(shown.at(-1)).toEqual(['c', false]);
  });
});

describe('tooltip placement', () => {
  const viewport = { width: 1000, height: 700 };
  it.each([
    ['below, centred', { left: 100, top: 100, width: 40, height: 20 }, 'below', { left: 70, top: 128 }],
    ['right, centred vertically', { left: 10, top: 200, width: 40, height: 40 }, 'right', { left: 58, top: 205 }],
    ['kept inside the right edge', { left: 980, top: 100, width: 20, height: 20 }, 'below', { left: 894, top: 128 }],
    ['flipped above near the bottom', { left: 100, top: 680, width: 40, height: 20 }, 'below', { left: 70, top: 642 }],
  ] as const)('%s', (_name, anchor, side, expected) => {
    expect(placeTip(anchor, { width: 100, height: 30 }, side, viewport, 8)).toEqual(expected);
  });
});
