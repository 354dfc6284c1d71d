// The box and the reading rules against a made-up catalogue: what is sent, what is refused, and when
// the conversation is marked read.
import '@testing-library/jest-dom/vitest';
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));

import { ServerError } from '../../../core/http/server-error.ts';
import { Box, STILL_ADDING } from './Box.tsx';
import { useConversation } from './use-conversation.ts';

const maya = { id: 'u2', display_name: 'Maya Lindqvist' };

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  URL.createObjectURL = vi.fn(() => 'blob:preview');
});
afterEach(cleanup);

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const renderBox = (onSent = vi.fn()) =>
  render(<Box conversationId="c1" projectId="p1" other={maya} readerId="u1" onUp={() => false} onTyping={() => {}} onSent={onSent} />);

describe('the box', () => {
  it('refuses to send while a file is being added, then sends a message made only of the picture', async () => {
    const upload = deferred<{ id: string }>();
    fake.api.uploadDirect = vi.fn(() => upload.promise);
    fake.api.sendDirect = vi.fn(async () => ({}));
    const onSent = vi.fn();
    const { container } = renderBox(onSent);
    const picker = container.querySelector<HTMLInputElement>('input[type=file]')!;
    fireEvent.change(picker, { target: { files: [new File([new Uint8Array([137, 80])], 'chart.png', { type: 'image/png' })] } });
    expect(await screen.findByText('Adding it')).toBeVisible();
    const box = screen.getByRole('textbox', { name: 'Message Maya' });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(await screen.findByText(STILL_ADDING)).toBeVisible();
    expect(fake.api.sendDirect).not.toHaveBeenCalled();

    await act(async () => upload.resolve({ id: 'f1' }));
    await waitFor(() => expect(screen.queryByText('Adding it')).toBeNull());
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(fake.api.sendDirect).toHaveBeenCalledWith('c1', { body: '', reply_to: null, cards: [], files: ['f1'] }));
    expect(onSent).toHaveBeenCalled();
    await waitFor(() => expect(screen.queryByText('chart.png')).toBeNull());
  });

  it('drops a file the server refused and says why, and names a pasted picture', async () => {
    fake.api.uploadDirect = vi.fn(async (_c: string, file: File) => {
      if (file.name === 'big.bin') throw new ServerError('Keep a file under 10 MB.', 'too_large', 413);
      return { id: 'f2' };
    });
    const { container } = renderBox();
    const picker = container.querySelector<HTMLInputElement>('input[type=file]')!;
    fireEvent.change(picker, { target: { files: [new File(['x'], 'big.bin')] } });
    expect(await screen.findByText('big.bin: Keep a file under 10 MB.')).toBeVisible();
    expect(screen.queryByRole('list', { name: 'Attachments' })).toBeNull();

    const pasted = new File([new Uint8Array([1])], '', { type: 'image/png' });
    fireEvent.paste(screen.getByRole('textbox', { name: 'Message Maya' }), { clipboardData: { files: [pasted] } });
    await waitFor(() => expect(fake.api.uploadDirect).toHaveBeenCalledTimes(2));
    expect((fake.api.uploadDirect.mock.calls[1][1] as File).name).toBe('pasted-image.png');
  });
});

describe('reading', () => {
  const detail = (last: number, read: number) => ({
    conversation: { id: 'c1', last_seq: last, with: maya },
    messages: [],
    read_seq: read,
    muted: null,
  });

  it('reads what is new, but not after the reader marked it unread, until they send something', async () => {
    let answer = detail(3, 2);
    fake.api.conversation = vi.fn(async () => answer);
    fake.api.readDirect = vi.fn(async () => {
      answer = detail(answer.conversation.last_seq, answer.conversation.last_seq);
    });
    fake.api.unreadDirect = vi.fn(async () => {
      answer = detail(answer.conversation.last_seq, answer.conversation.last_seq - 1);
    });
    const reloadList = vi.fn(async () => {});
    const { result, rerender } = renderHook(({ changes }) => useConversation('c1', changes, reloadList), { initialProps: { changes: 0 } });
    await waitFor(() => expect(fake.api.readDirect).toHaveBeenCalledWith('c1', 3));
    expect(result.current.newLine).toBe(2);

    rerender({ changes: 1 });
    await act(() => result.current.markUnread());
    rerender({ changes: 2 });
    await waitFor(() => expect(result.current.detail?.read_seq).toBe(2));
    // A new message arrives while it stays open: still not read.
    answer = detail(4, 2);
    rerender({ changes: 3 });
    await waitFor(() => expect(result.current.detail?.last_seq).toBe(4));
    expect(fake.api.readDirect).toHaveBeenCalledTimes(1);
    expect(result.current.newLine).toBeNull();

    act(() => result.current.sent());
    await waitFor(() => expect(fake.api.readDirect).toHaveBeenLastCalledWith('c1', 4));
  });
});
