import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { streamCutOff, streamSettled } from '../streams/reach';
import { currentNotice, dismissNotice } from '../ui/notice';
import { REACH_GRACE_MS, ReachBanner, reachTexts } from './ReachBanner';

afterEach(() => {
  vi.useRealTimers();
  const shown = currentNotice();
  if (shown) dismissNotice(shown.id);
});

describe('the reach banner', () => {
  it('says nothing for a short drop, then says the server is gone, and that it is back', () => {
    vi.useFakeTimers();
    const stream = {};
    render(<ReachBanner />);
    act(() => streamCutOff(stream));
    act(() => vi.advanceTimersByTime(REACH_GRACE_MS - 1));
    expect(screen.queryByRole('alert')).toBeNull();
    act(() => streamSettled(stream));
    act(() => vi.advanceTimersByTime(REACH_GRACE_MS * 2));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(currentNotice()).toBeNull();

    act(() => streamCutOff(stream));
    act(() => vi.advanceTimersByTime(REACH_GRACE_MS));
    expect(screen.getByRole('alert')).toHaveTextContent(reachTexts.title);
    expect(screen.getByRole('alert')).toHaveTextContent(reachTexts.detail);
    act(() => streamSettled(stream));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(currentNotice()?.title).toBe(reachTexts.back);
  });
});
