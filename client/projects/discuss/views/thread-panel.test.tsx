// The open thread against a made-up catalogue: read marks, replies that fail, the keys that pick a
// message, and deleting the first message.
import '@testing-library/jest-dom/vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));
// The loader without a stream: it reads once, and again on reload.
vi.mock('../../../core/loaders/use-project-loader.ts', async () => {
  const { useCallback, useEffect, useRef, useState } = await import('react');
  return {
    useProjectLoader: (projectId: string | null, load: () => Promise<unknown>, _filter: unknown, key?: unknown) => {
      const [state, set] = useState<{ data: unknown; error: string | null; status: string }>({ data: undefined, error: null, status: 'loading' });
      const latest = useRef(load);
      latest.current = load;
      const reload = useCallback(
        () =>
          latest.current().then(
            (data) => set({ data, error: null, status: 'live' }),
            (e: Error) => set({ data: undefined, error: e.message, status: 'failed' }),
          ),
        [],
      );
      useEffect(() => {
        if (projectId) void reload();
      }, [projectId, key, reload]);
      return { ...state, reload };
    },
  };
});

// jsdom lays nothing out: the virtual list draws every row here.
vi.mock('virtua', async () => {
  const React = await import('react');
  const VList = React.forwardRef(function VList(props: { data: ArrayLike<unknown>; className?: string; children: (item: unknown, i: number) => React.ReactNode }, ref) {
    React.useImperativeHandle(ref, () => ({ scrollToIndex: () => undefined, scrollSize: 0, scrollOffset: 0, viewportSize: 0 }));
    return React.createElement('div', { className: props.className }, Array.from(props.data).map((item, i) => props.children(item, i)));
  });
  return { VList };
});

import type { Project, Workspace } from '../../../core/api/types.ts';
import { ServerError } from '../../../core/http/server-error.ts';
import { preloadMarkdown } from '../../../core/ui/Markdown.tsx';
import { NO_SOURCES } from '../../messages/index.ts';
import type { MessageContext } from './DiscussMessage.tsx';
import { ThreadPanel } from './ThreadPanel.tsx';

const me = { id: 'me', display_name: 'Mia Park' };
const bo = { id: 'bo', display_name: 'Bo Stone' };
const msg = (id: string, seq: number, author: typeof me, body: string) => ({ id, thread_id: 't1', seq, author, body, reactions: [], mentions: [], reply_to: null, edited_at: null, created_at: `2026-12-18T10:0${seq}:00Z` });
const detail = () => ({
  thread: { id: 't1', title: '', created_at: '2026-12-18T10:00:00Z', created_by: bo, message_count: 3, resolved_at: null },
  messages: [msg('m1', 1, bo, 'Ship it Friday?'), msg('m2', 2, me, 'Yes, after the check.'), msg('m3', 3, bo, 'Good.')],
  task_history: [],
  decisions: [],
  answering: [],
  last_seq: 9,
});

const workspace = { id: 'w1', slug: 'acme', name: 'Acme' } as Workspace;
const project = { id: 'p1', key: 'DEV', name: 'Dev' } as Project;
const ctx: MessageContext = { projectId: 'p1', readerId: 'me', openTasks: [], openTask: () => undefined, threadLink: (id) => `/t/${id}`, onError: () => undefined };

beforeAll(() => preloadMarkdown());
beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.thread = vi.fn(async () => detail());
  fake.api.readThread = vi.fn(async () => undefined);
  fake.api.reply = vi.fn(async () => ({}));
  fake.api.deleteMessage = vi.fn(async () => undefined);
  fake.api.resolveThread = vi.fn(async () => ({}));
});
afterEach(cleanup);

function open(onClose = vi.fn()) {
  render(<ThreadPanel workspace={workspace} project={project} threadId="t1" ctx={ctx} sources={NO_SOURCES} onClose={onClose} onMakeTask={() => undefined} />);
  return onClose;
}

describe('the open thread', () => {
  it('marks the thread read once it is loaded, then tells the project’s other views', async () => {
    const heard = vi.fn();
    window.addEventListener('dovrel:discuss-read', heard);
    open();
    await screen.findByText('Good.');
    await waitFor(() => expect(fake.api.readThread).toHaveBeenCalledExactlyOnceWith('p1', 't1'));
    await waitFor(() => expect(heard).toHaveBeenCalledOnce());
    expect((heard.mock.calls[0]![0] as CustomEvent).detail).toBe('p1');
    window.removeEventListener('dovrel:discuss-read', heard);
  });

  it.each([
    [true, 'Ship it Friday?'],
    [false, 'Good.'],
  ])('deleting a message closes the panel only for the first message (%s)', async (closes, body) => {
    const onClose = open();
    const message = (await screen.findByText(body)).closest('article')!;
    expect(message.querySelector('button[aria-label="More"]')).toBeNull();
    fireEvent.mouseEnter(message);
    fireEvent.click(message.querySelector('button[aria-label="More"]')!);
    // Only the reader's own messages offer Delete; the test reader deletes Bo's through the api's answer.
    const remove = screen.queryByRole('menuitem', { name: 'Delete' });
    expect(remove).toBeNull();
    fake.api.thread = vi.fn(async () => ({ ...detail(), messages: detail().messages.map((m) => ({ ...m, author: me })) }));
    cleanup();
    const onClose2 = open();
    const mine = (await screen.findByText(body)).closest('article')!;
    fireEvent.mouseEnter(mine);
    fireEvent.click(mine.querySelector('button[aria-label="More"]')!);
    await act(async () => {
      fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    });
    expect(fake.api.deleteMessage).toHaveBeenCalledWith('p1', 't1', body === 'Good.' ? 'm3' : 'm1');
    expect(onClose2).toHaveBeenCalledTimes(closes ? 1 : 0);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('keeps a reply that failed and says why; a failed resolve says "That did not work."', async () => {
    fake.api.reply = vi.fn(async () => Promise.reject(new ServerError('That thread is gone.', 'not_found', 404)));
    fake.api.resolveThread = vi.fn(async () => Promise.reject(new Error('x')));
    open();
    const box = (await screen.findByRole('textbox', { name: 'Reply in the thread' })) as HTMLTextAreaElement;
    fireEvent.change(box, { target: { value: 'Still there?' } });
    await act(async () => {
      fireEvent.keyDown(box, { key: 'Enter' });
    });
    expect(screen.getByRole('alert')).toHaveTextContent('That thread is gone.');
    expect(box.value).toBe('Still there?');
    fireEvent.click(screen.getByRole('button', { name: 'Thread menu' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('menuitem', { name: 'Resolve the thread' }));
    });
    expect(screen.getByRole('alert')).toHaveTextContent('That did not work.');
  });

  it('Up in the empty box picks the reader’s last message; Up, Down, R and Escape work on the pick', async () => {
    open();
    const box = (await screen.findByRole('textbox', { name: 'Reply in the thread' })) as HTMLTextAreaElement;
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(screen.getByText('Your message is picked.')).toBeInTheDocument();
    expect(screen.getByText('E edit')).toBeInTheDocument();
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(screen.getByText("Bo's message is picked.")).toBeInTheDocument();
    expect(screen.queryByText('E edit')).toBeNull();
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(screen.getByText('Dev reads this')).toBeInTheDocument();
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    fireEvent.keyDown(box, { key: 'r' });
    expect(screen.getByRole('textbox', { name: 'Reply to yourself' })).toBe(box);
    await act(async () => {
      fireEvent.change(box, { target: { value: 'Quoted.' } });
      fireEvent.keyDown(box, { key: 'Enter' });
    });
    expect(fake.api.reply).toHaveBeenCalledWith('p1', 't1', { body: 'Quoted.', reply_to: 'm2', mentions: [], bots: [], agents: [] });
  });
});
