import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { signal } from './signals.ts';
import { useSignal } from './use-signal.ts';

describe('useSignal', () => {
  it('calls the latest listener while mounted and stops on unmount', () => {
    const heard: string[] = [];
    const { rerender, unmount } = renderHook(({ tag }) => useSignal('discuss-read', (d) => heard.push(`${tag}:${d}`)), {
      initialProps: { tag: 'first' },
    });
    act(() => signal('discuss-read', 'p1'));
    rerender({ tag: 'second' });
    act(() => signal('discuss-read', 'p2'));
    unmount();
    act(() => signal('discuss-read', 'p3'));
    expect(heard).toEqual(['first:p1', 'second:p2']);
  });
});
