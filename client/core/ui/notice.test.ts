import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { currentNotice, dismissNotice, notice, runNoticeAction } from './notice';

describe('notice', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    dismissNotice();
    vi.useRealTimers();
  });

  it('shows green by default and disappears 6 s after it was shown', () => {
    notice({ title: 'Saved' });
    expect(currentNotice()).toMatchObject({ tone: 'green', title: 'Saved' });
    vi.advanceTimersByTime(5999);
    expect(currentNotice()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(currentNotice()).toBeNull();
  });

  it('a second notice replaces the first and lasts 6 s from its own start', () => {
    notice({ title: 'First' });
    vi.advanceTimersByTime(4000);
    notice({ tone: 'red', title: 'Second' });
    vi.advanceTimersByTime(2500);
    expect(currentNotice()).toMatchObject({ title: 'Second', tone: 'red' });
    vi.advanceTimersByTime(3500);
    expect(currentNotice()).toBeNull();
  });

  it('its action runs once and dismisses the notice', () => {
    const run = vi.fn();
    notice({ title: 'Removed', action: { label: 'Undo', run } });
    const id = currentNotice()!.id;
    runNoticeAction(id);
    runNoticeAction(id);
    expect(run).toHaveBeenCalledTimes(1);
    expect(currentNotice()).toBeNull();
  });
});
