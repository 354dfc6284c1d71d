import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';

afterEach(cleanup);

function open(guard: boolean) {
  let settle!: { ok: () => void; fail: (e: unknown) => void };
  const run = vi.fn(
    () =>
      new Promise<void>((ok, fail) => {
        settle = { ok: () => ok(), fail };
      }),
  );
  const calls: string[] = [];
  render(
    <ConfirmDialog
      title="Remove Nightly?"
      confirm="Remove"
      run={run}
      failed={(e) => `No: ${(e as Error).message}`}
      onDone={() => calls.push('done')}
      onClose={() => calls.push('close')}
      guard={guard}
    >
      <p>It goes for good.</p>
    </ConfirmDialog>,
  );
  return { run, calls, settle: () => settle };
}

describe('ConfirmDialog', () => {
  it('gives Cancel the focus, and Cancel only closes', () => {
    const { run, calls } = open(false);
    const cancel = screen.getByRole('button', { name: 'Cancel' });
    expect(document.activeElement).toBe(cancel);
    fireEvent.click(cancel);
    expect(calls).toEqual(['close']);
    expect(run).not.toHaveBeenCalled();
  });

  it('once it worked, says so to its caller and then closes', async () => {
    const { calls, settle } = open(false);
    fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    await act(async () => settle().ok());
    expect(calls).toEqual(['done', 'close']);
  });

  it.each([
    { guard: true, heldWhileOut: true, role: 'alert' as const },
    { guard: false, heldWhileOut: false, role: null },
  ])('guard $guard: a failure stays open with its words', async ({ guard, heldWhileOut, role }) => {
    const { calls, settle } = open(guard);
    const remove = screen.getByRole('button', { name: 'Remove' });
    fireEvent.click(remove);
    expect((remove as HTMLButtonElement).disabled).toBe(heldWhileOut);
    await act(async () => settle().fail(new Error('it is in use')));
    expect((remove as HTMLButtonElement).disabled).toBe(false);
    const words = screen.getByText('No: it is in use');
    expect(words.getAttribute('role')).toBe(role);
    expect(calls).toEqual([]);
  });
});
