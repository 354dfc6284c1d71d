import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const session = vi.hoisted(() => ({ me: { hold_to_approve: true } as unknown }));
vi.mock('../signin', () => ({ useSession: () => ({ status: 'signed-in', me: session.me }) }));

import { HoldButton } from './HoldButton';

const ctrlEnter = (e: KeyboardEvent) => e.key === 'Enter' && e.ctrlKey;

function setup(me: unknown, keyTest?: (e: KeyboardEvent) => boolean) {
  session.me = me;
  const onApprove = vi.fn();
  render(<HoldButton onApprove={onApprove} keyTest={keyTest} />);
  return onApprove;
}

const progress = (button: HTMLElement) => button.style.getPropertyValue('--hold');
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'Date'] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('held form', () => {
  it('a press released at 900 ms sends nothing and resets; held 1000 ms it sends once', () => {
    const onApprove = setup({ hold_to_approve: true });
    const button = screen.getByRole('button', { name: 'Hold to approve' });

    fireEvent.pointerDown(button, { button: 0, pointerId: 1 });
    wait(500);
    expect(parseInt(progress(button))).toBeGreaterThanOrEqual(45);
    wait(400);
    fireEvent.pointerUp(button, { button: 0, pointerId: 1 });
    expect(onApprove).not.toHaveBeenCalled();
    expect(progress(button)).toBe('0%');
    wait(2000);
    expect(onApprove).not.toHaveBeenCalled();

    fireEvent.pointerDown(button, { button: 0, pointerId: 1 });
    wait(1000);
    expect(onApprove).toHaveBeenCalledTimes(1);
    expect(progress(button)).toBe('100%');
    expect(screen.getByRole('button', { name: 'Approved' })).toBeInTheDocument();

    // Done stays done: more holding and presses send nothing more.
    wait(1000);
    fireEvent.pointerUp(button, { button: 0, pointerId: 1 });
    fireEvent.pointerDown(button, { button: 0, pointerId: 1 });
    wait(1500);
    expect(onApprove).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a plain click', (b: HTMLElement) => {
      fireEvent.pointerDown(b, { button: 0, pointerId: 1 });
      fireEvent.pointerUp(b, { button: 0, pointerId: 1 });
      fireEvent.click(b);
    }],
    ['a tap of Space', (b: HTMLElement) => {
      fireEvent.keyDown(b, { key: ' ' });
      fireEvent.keyUp(b, { key: ' ' });
    }],
  ])('%s says it must be held, for a moment, and approves nothing', (_what, press) => {
    session.me = { hold_to_approve: true };
    const onApprove = vi.fn();
    render(<HoldButton onApprove={onApprove} label="Allow" />);
    const button = screen.getByRole('button', { name: 'Allow' });
    press(button);
    expect(button).toHaveAccessibleName('Hold to approve');
    expect(button.className).toContain('nudged');
    wait(2000);
    expect(button).toHaveAccessibleName('Allow');
    expect(button.className).not.toContain('nudged');
    expect(onApprove).not.toHaveBeenCalled();
  });

  it('losing focus mid-hold says nothing', () => {
    session.me = { hold_to_approve: true };
    render(<HoldButton onApprove={vi.fn()} label="Allow" />);
    const button = screen.getByRole('button', { name: 'Allow' });
    fireEvent.pointerDown(button, { button: 0, pointerId: 1 });
    fireEvent.blur(button);
    expect(button).toHaveAccessibleName('Allow');
  });

  it.each([
    ['losing the pointer capture', (b: HTMLElement) => fireEvent(b, new Event('lostpointercapture', { bubbles: true }))],
    ['a cancelled pointer', (b: HTMLElement) => fireEvent.pointerCancel(b, { pointerId: 1 })],
    ['losing focus', (b: HTMLElement) => fireEvent.blur(b)],
  ])('%s before the end sends nothing', (_name, interrupt) => {
    const onApprove = setup({ hold_to_approve: true });
    const button = screen.getByRole('button', { name: 'Hold to approve' });
    fireEvent.pointerDown(button, { button: 0, pointerId: 1 });
    wait(700);
    interrupt(button);
    wait(1000);
    expect(onApprove).not.toHaveBeenCalled();
    expect(progress(button)).toBe('0%');
  });

  it('a press with another pointer button does not start', () => {
    const onApprove = setup({ hold_to_approve: true });
    const button = screen.getByRole('button', { name: 'Hold to approve' });
    fireEvent.pointerDown(button, { button: 2, pointerId: 1 });
    wait(1500);
    expect(onApprove).not.toHaveBeenCalled();
  });

  it('Space held for the hold time approves; repeats do not restart it', () => {
    const onApprove = setup({ hold_to_approve: true });
    const button = screen.getByRole('button', { name: 'Hold to approve' });
    fireEvent.keyDown(button, { key: ' ' });
    wait(600);
    fireEvent.keyDown(button, { key: ' ', repeat: true });
    wait(400);
    expect(onApprove).toHaveBeenCalledTimes(1);
  });

  it('a bound shortcut holds on key-down and is cancelled by letting go of Control', () => {
    const onApprove = setup({ hold_to_approve: true }, ctrlEnter);
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    wait(800);
    fireEvent.keyUp(window, { key: 'Control' });
    wait(1000);
    expect(onApprove).not.toHaveBeenCalled();

    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    wait(1000);
    expect(onApprove).toHaveBeenCalledTimes(1);
  });
});

describe('plain form', () => {
  it('with hold_to_approve off, one press approves at once and reads "Approve" first', () => {
    const onApprove = setup({ hold_to_approve: false });
    const button = screen.getByRole('button', { name: 'Approve' });
    fireEvent.click(button);
    expect(onApprove).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Approved' })).toBeInTheDocument();
    fireEvent.click(button);
    expect(onApprove).toHaveBeenCalledTimes(1);
  });

  it('a bound shortcut approves at once', () => {
    const onApprove = setup({ hold_to_approve: false }, ctrlEnter);
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    expect(onApprove).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a click no press started', (b: HTMLElement) => fireEvent.click(b, { detail: 0 })],
    ['a quick tap', (b: HTMLElement) => {
      fireEvent.pointerDown(b, { button: 0, pointerId: 1 });
      fireEvent.pointerUp(b, { button: 0, pointerId: 1 });
    }],
  ])('%s shows how to approve beside the button, then lets it go', (_what, press) => {
    const onApprove = setup({ hold_to_approve: true });
    const button = screen.getByRole('button', { name: 'Hold to approve' });
    expect(screen.queryByRole('status')).toBeNull();
    press(button);
    expect(screen.getByRole('status')).toHaveTextContent('Press and hold until it fills');
    expect(button.className).toContain('nudged');
    wait(2000);
    expect(screen.queryByRole('status')).toBeNull();
    expect(onApprove).not.toHaveBeenCalled();
  });

  it('a plain pointer press on the held form does not approve without the hold', () => {
    const onApprove = setup({ hold_to_approve: true });
    fireEvent.click(screen.getByRole('button', { name: 'Hold to approve' }));
    expect(onApprove).not.toHaveBeenCalled();
  });
});
