import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Panel } from './Panel.tsx';

afterEach(cleanup);

function setup(width = 400, max = 600) {
  const onWidth = vi.fn();
  const onKeepWidth = vi.fn();
  const onSide = vi.fn();
  render(
    <Panel details={{ label: 'Task', agentFirst: true }} side="own" onSide={onSide} width={width} max={max} onWidth={onWidth} onKeepWidth={onKeepWidth} onHide={() => {}} placeTitle="Tasks" />,
  );
  return { onWidth, onKeepWidth, onSide, grip: screen.getByRole('separator', { name: 'Panel width' }) };
}

describe('the panel grip', () => {
  it('drags live by the leftward travel, within 300 and the maximum, and stores on release', () => {
    const { grip, onWidth, onKeepWidth } = setup();
    expect(grip).toHaveAttribute('aria-valuemin', '300');
    expect(grip).toHaveAttribute('aria-valuemax', '600');
    fireEvent.pointerDown(grip, { button: 0, clientX: 900, pointerId: 1 });
    fireEvent.pointerMove(grip, { clientX: 860, pointerId: 1 });
    fireEvent.pointerMove(grip, { clientX: 500, pointerId: 1 });
    expect(onWidth.mock.calls.map((c) => c[0])).toEqual([440, 600]);
    expect(onKeepWidth).not.toHaveBeenCalled();
    fireEvent.pointerMove(grip, { clientX: 1100, pointerId: 1 });
    fireEvent.pointerUp(grip, { pointerId: 1 });
    expect(onKeepWidth.mock.calls).toEqual([[300]]);
  });

  it('a cancelled drag stores the width it reached; another button does not drag', () => {
    const { grip, onWidth, onKeepWidth } = setup();
    fireEvent.pointerDown(grip, { button: 2, clientX: 900, pointerId: 1 });
    fireEvent.pointerMove(grip, { clientX: 880, pointerId: 1 });
    expect(onWidth).not.toHaveBeenCalled();
    fireEvent.pointerDown(grip, { button: 0, clientX: 900, pointerId: 1 });
    fireEvent.pointerMove(grip, { clientX: 880, pointerId: 1 });
    fireEvent.pointerCancel(grip, { pointerId: 1 });
    expect(onKeepWidth.mock.calls).toEqual([[420]]);
  });

  it('keys and a double click store at once', () => {
    const { grip, onKeepWidth } = setup();
    fireEvent.keyDown(grip, { key: 'ArrowLeft' });
    fireEvent.keyDown(grip, { key: 'ArrowRight', shiftKey: true });
    fireEvent.keyDown(grip, { key: 'Home' });
    fireEvent.doubleClick(grip);
    expect(onKeepWidth.mock.calls).toEqual([[410], [360], [360], [360]]);
  });

  it('offers the view\'s label and "Your agent" in the order the view asks', () => {
    const { onSide } = setup();
    const radios = screen.getAllByRole('radio');
    expect(radios.map((r) => r.textContent)).toEqual(['Your agent', 'Task']);
    fireEvent.click(radios[0]);
    expect(onSide).toHaveBeenCalledWith('agent');
  });
});

describe('a panel whose content fails', () => {
  const fault = { on: true };
  function Details() {
    if (fault.on) throw new Error('the details could not be drawn');
    return <p>Three sessions running</p>;
  }

  it('shows the failure words in the panel, keeps its switch, draws again on "Try again"; the other side still draws', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const props = { width: 400, max: 600, onWidth: () => {}, onKeepWidth: () => {}, onSide: () => {}, onHide: () => {}, placeTitle: 'Sessions' };
    const details = { label: 'Details', content: <Details /> };
    const { rerender } = render(<Panel details={details} side="own" {...props} />);
    const panel = screen.getByRole('complementary', { name: 'Details' });
    expect(panel).toHaveTextContent('Something went wrong.');
    expect(screen.getByRole('button', { name: 'Try again' })).toBeInTheDocument();
    expect(screen.getAllByRole('radio').map((r) => r.textContent)).toEqual(['Details', 'Your agent']);
    fault.on = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(panel).toHaveTextContent('Three sessions running');
    fault.on = true;
    rerender(<Panel details={details} side="agent" {...props} />);
    expect(screen.getByRole('heading', { name: 'Your agent' })).toBeInTheDocument();
    vi.mocked(console.error).mockRestore();
  });
});
