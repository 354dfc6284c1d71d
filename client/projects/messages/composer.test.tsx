import '@testing-library/jest-dom/vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ServerError } from '../../core/http/server-error.ts';
import { composerKey, wrapBold } from './compose-keys.ts';
import { Composer, type ComposerHandle } from './Composer.tsx';
import type { Sources } from './mentions.ts';

afterEach(cleanup);

const sources: Sources = {
  people: [
    { kind: 'person', id: 'u1', name: 'Ann' },
    { kind: 'person', id: 'u2', name: 'Ann Lee', note: 'here now' },
  ],
  bots: [],
  agents: [],
  tasks: [{ kind: 'task', id: 't1', name: 'DEV-3', title: 'Annotate', state: 'open' }],
};

function type(box: HTMLTextAreaElement, text: string) {
  fireEvent.change(box, { target: { value: text, selectionStart: text.length, selectionEnd: text.length } });
}

describe('composer keys', () => {
  const k = (key: string, mods: Partial<{ shiftKey: boolean; ctrlKey: boolean; metaKey: boolean; altKey: boolean }> = {}) => ({ key, shiftKey: false, ctrlKey: false, metaKey: false, altKey: false, ...mods });
  it.each([
    [k('Enter'), false, 'send'],
    [k('Enter', { shiftKey: true }), false, 'newline'],
    [k('b', { ctrlKey: true }), false, 'bold'],
    [k('B', { metaKey: true }), false, 'bold'],
    [k('u', { ctrlKey: true }), false, 'files'],
    [k('ArrowUp'), true, 'up'],
    [k('ArrowUp'), false, null],
    [k('Escape'), false, 'escape'],
    [k('b'), false, null],
  ] as const)('%j (empty %s) does %s', (e, empty, expected) => {
    expect(composerKey(e, empty)).toBe(expected);
  });

  it('wraps the selection in "**"', () => {
    expect(wrapBold('make it bold', 8, 12)).toEqual({ text: 'make it **bold**', from: 10, to: 14 });
    expect(wrapBold('x', 1, 1)).toEqual({ text: 'x****', from: 3, to: 3 });
  });
});

describe('the message composer', () => {
  it('sends on Enter with the picked mentions still in the text, then empties', async () => {
    const onSend = vi.fn(() => Promise.resolve());
    render(<Composer placeholder="Reply in the thread" sources={sources} onSend={onSend} />);
    const box = screen.getByRole('textbox', { name: 'Reply in the thread' }) as HTMLTextAreaElement;
    type(box, 'hi @ann');
    expect(screen.getByRole('group', { name: 'People' })).toHaveTextContent('Ann Lee');
    expect(screen.getByRole('group', { name: 'Tasks' })).toHaveTextContent('DEV-3');
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(box.value).toBe('hi @Ann Lee ');
    expect(onSend).not.toHaveBeenCalled();
    type(box, 'hi @Ann Lee look');
    await act(async () => {
      fireEvent.keyDown(box, { key: 'Enter' });
    });
    expect(onSend).toHaveBeenCalledWith('hi @Ann Lee look', { mentions: ['u2'], bots: [], agents: [] });
    expect(box.value).toBe('');
  });

  it('drops a picked person whose "@" was deleted, and inserts a task key without "@"', async () => {
    const onSend = vi.fn(() => Promise.resolve());
    render(<Composer placeholder="Box" sources={sources} onSend={onSend} />);
    const box = screen.getByRole('textbox') as HTMLTextAreaElement;
    type(box, '@An');
    fireEvent.keyDown(box, { key: 'Tab' });
    type(box, box.value + '@dev');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(box.value).toBe('@Ann DEV-3 ');
    type(box, 'Ann DEV-3');
    await act(async () => {
      fireEvent.keyDown(box, { key: 'Enter' });
    });
    expect(onSend).toHaveBeenCalledWith('Ann DEV-3', { mentions: [], bots: [], agents: [] });
  });

  it.each([
    [new ServerError('That thread is gone.', 'not_found', 404), 'That thread is gone.'],
    [new Error('boom'), 'Could not send that.'],
  ])('keeps the text when the send fails and says why (%s)', async (failure, said) => {
    render(<Composer placeholder="Box" onSend={() => Promise.reject(failure)} />);
    const box = screen.getByRole('textbox') as HTMLTextAreaElement;
    type(box, 'keep me');
    await act(async () => {
      fireEvent.keyDown(box, { key: 'Enter' });
    });
    expect(screen.getByRole('alert')).toHaveTextContent(said);
    expect(box.value).toBe('keep me');
  });

  it('leaves Shift+Enter and an empty box alone, hands Up and Escape to the view, and holds 8000 characters', () => {
    const onSend = vi.fn(() => Promise.resolve());
    const onUp = vi.fn(() => true);
    const onEscape = vi.fn();
    render(<Composer placeholder="Box" onSend={onSend} onUp={onUp} onEscape={onEscape} />);
    const box = screen.getByRole('textbox') as HTMLTextAreaElement;
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(onUp).toHaveBeenCalledOnce();
    type(box, 'x');
    fireEvent.keyDown(box, { key: 'Enter', shiftKey: true });
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(onUp).toHaveBeenCalledOnce();
    fireEvent.keyDown(box, { key: 'Escape' });
    expect(onEscape).toHaveBeenCalledOnce();
    expect(onSend).not.toHaveBeenCalled();
    expect(box).toHaveAttribute('maxLength', '8000');
    type(box, 'y'.repeat(9000));
    expect(box.value).toHaveLength(8000);
  });

  it('the "@" button puts a blank before it; the emoji button inserts the picked emoji; setText fills the box', () => {
    const ref = createRef<ComposerHandle>();
    render(<Composer ref={ref} placeholder="Box" onSend={() => Promise.resolve()} />);
    const box = screen.getByRole('textbox') as HTMLTextAreaElement;
    act(() => ref.current?.setText('hello'));
    expect(box.value).toBe('hello');
    box.setSelectionRange(5, 5);
    fireEvent.click(screen.getByRole('button', { name: 'Mention someone' }));
    expect(box.value).toBe('hello @');
    fireEvent.click(screen.getByRole('button', { name: 'Add an emoji' }));
    const find = screen.getByRole('textbox', { name: 'Find an emoji' });
    fireEvent.change(find, { target: { value: ':rocket' } });
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(box.value).toBe('hello @🚀');
    expect(screen.queryByRole('textbox', { name: 'Find an emoji' })).toBeNull();
  });
});
