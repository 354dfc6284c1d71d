import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { anyLayerOpen } from './layers';
import { Popover } from './Popover';

afterEach(cleanup);

function open(props: { escapes?: boolean; focusSelf?: boolean } = {}) {
  const onClose = vi.fn();
  const outer = vi.fn();
  const view = render(
    <div onKeyDown={outer}>
      <Popover kind="settings-menu" label="Model" style={{ top: 10, left: 8 }} onClose={onClose} {...props}>
        <button type="button">Fast</button>
      </Popover>
    </div>,
  );
  return { onClose, outer, box: screen.getByRole('dialog', { name: 'Model' }), view };
}

describe('Popover', () => {
  it.each([
    { escapes: true, closed: 1 },
    { escapes: false, closed: 0 },
  ])('Escape with escapes=$escapes closes it $closed time(s) and goes no further when it does', ({ escapes, closed }) => {
    const { onClose, outer, box } = open({ escapes });
    fireEvent.keyDown(screen.getByRole('button', { name: 'Fast' }), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(closed);
    expect(outer).toHaveBeenCalledTimes(1 - closed);
    expect(box).toHaveClass('pop', 'settings-menu');
  });

  it('a press outside closes it; a press inside does not', () => {
    const { onClose, box } = open();
    fireEvent.mouseDown(box);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(box.parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('counts as an open layer while it is shown, and takes the focus when asked', () => {
    const { box, view } = open({ focusSelf: true });
    expect(anyLayerOpen()).toBe(true);
    expect(document.activeElement).toBe(box);
    view.unmount();
    expect(anyLayerOpen()).toBe(false);
  });
});
