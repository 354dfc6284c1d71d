import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

type Listener = (e: { matches: boolean }) => void;

function fakeScheme(dark: boolean) {
  const listeners = new Set<Listener>();
  const query = {
    matches: dark,
    addEventListener: (_: string, l: Listener) => listeners.add(l),
    removeEventListener: (_: string, l: Listener) => listeners.delete(l),
  };
  window.matchMedia = vi.fn(() => query as unknown as MediaQueryList);
  return {
    set(next: boolean) {
      query.matches = next;
      listeners.forEach((l) => l({ matches: next }));
    },
  };
}

afterEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-look');
});

describe('the look', () => {
  it.each([
    ['system', true, 'dusk'],
    ['system', false, 'frost'],
    ['dusk', false, 'dusk'],
    ['frost', true, 'frost'],
    [null, true, 'dusk'],
    ['dark', false, 'frost'],
  ])('stored %s with a dark system %s shows %s', async (stored, dark, shown) => {
    vi.resetModules();
    if (stored) localStorage.setItem('dovrel.look', stored);
    fakeScheme(dark);
    const { applyLook } = await import('./look.ts');
    expect(applyLook()).toBe(shown);
    expect(document.documentElement.dataset.look).toBe(shown);
  });

  it('"system" follows the scheme live; a fixed choice does not; choices are stored', async () => {
    vi.resetModules();
    const scheme = fakeScheme(false);
    const { applyLook, useLook } = await import('./look.ts');
    applyLook();
    function Probe() {
      const look = useLook();
      return <button onClick={() => look.setLook(look.choice === 'system' ? 'dusk' : 'system')}>{`${look.choice}/${look.shown}`}</button>;
    }
    render(<Probe />);
    expect(screen.getByRole('button')).toHaveTextContent('system/frost');
    act(() => scheme.set(true));
    expect(screen.getByRole('button')).toHaveTextContent('system/dusk');
    expect(document.documentElement.dataset.look).toBe('dusk');
    act(() => scheme.set(false));
    act(() => screen.getByRole('button').click());
    expect(screen.getByRole('button')).toHaveTextContent('dusk/dusk');
    expect(localStorage.getItem('dovrel.look')).toBe('dusk');
    act(() => scheme.set(true));
    act(() => scheme.set(false));
    expect(document.documentElement.dataset.look).toBe('dusk');
  });
});
