// The composer wired to the server: Enter while the agent works queues, the queue goes once the
// session is idle and comes back when that send fails, and an idle send keeps the box on failure.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));

import { emptySettings } from '../../sessions/fold/index.ts';
import type { SessionRecord } from '../../sessions/model/index.ts';
import { Composer } from './Composer.tsx';

const session = (state: string): SessionRecord =>
  ({ id: 's1', project_id: 'p1', folder: '/home/ada/storefront', state, owner: { id: 'u1', display_name: 'Ada Lovelace' }, agent: 'claude-code', agent_name: null }) as unknown as SessionRecord;

function show(state: string) {
  const view = render(<Composer session={session(state)} settings={emptySettings()} agentLabel="Claude Code on Ada laptop" agentName="Claude Code" />);
  const box = screen.getByRole('textbox', { name: 'Message' });
  const type = (text: string) => {
    fireEvent.change(box, { target: { value: text } });
    fireEvent.keyDown(box, { key: 'Enter' });
  };
  const become = (next: string) => view.rerender(<Composer session={session(next)} settings={emptySettings()} agentLabel="Claude Code on Ada laptop" agentName="Claude Code" />);
  return { box, type, become };
}

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.cancel = vi.fn(async () => undefined);
  fake.api.tasks = vi.fn(async () => ({ tasks: [], last_seq: 0 }));
  fake.api.threads = vi.fn(async () => ({ threads: [], last_seq: 0 }));
});
afterEach(cleanup);

describe('Composer', () => {
  it('queues while the agent works, keeps only the second message, and sends it once idle', async () => {
    fake.api.prompt = vi.fn(async () => undefined);
    const { box, type, become } = show('running');
    type('first');
    type('second');
    expect(screen.getByRole('status', { name: 'Queued' })).toHaveTextContent('second');
    expect(screen.getByRole('status', { name: 'Queued' })).not.toHaveTextContent('first');
    expect(box).toHaveValue('');
    expect(fake.api.prompt).not.toHaveBeenCalled();
    become('waiting_on_you');
    expect(fake.api.prompt).not.toHaveBeenCalled();
    become('idle');
    await waitFor(() => expect(screen.queryByRole('status', { name: 'Queued' })).toBeNull());
    expect(fake.api.prompt).toHaveBeenCalledTimes(1);
    expect(fake.api.prompt).toHaveBeenCalledWith('s1', { text: 'second', attachments: [] });
  });

  it('"Send now" stops the turn once and the message goes back into the queue when its send fails', async () => {
    let refuse: (e: Error) => void = () => undefined;
    fake.api.prompt = vi.fn(() => new Promise((_, reject) => (refuse = reject)));
    const { type, become } = show('running');
    type('look at the cart');
    const sendNow = screen.getByRole('button', { name: 'Send now' });
    fireEvent.click(sendNow);
    fireEvent.click(sendNow);
    expect(fake.api.cancel).toHaveBeenCalledTimes(1);
    expect(sendNow).toBeDisabled();
    become('idle');
    expect(fake.api.prompt).toHaveBeenCalledTimes(1);
    await act(async () => refuse(new Error('The agent is busy.')));
    expect(await screen.findByRole('status', { name: 'Queued' })).toHaveTextContent('look at the cart');
    expect(screen.getByRole('alert')).toHaveTextContent('The agent is busy.');
  });

  it('sends at once while idle, and keeps the box when the send fails', async () => {
    fake.api.prompt = vi.fn(async () => {
      throw new Error('');
    });
    const { box, type } = show('idle');
    type('hello');
    expect(fake.api.prompt).toHaveBeenCalledWith('s1', { text: 'hello', attachments: [] });
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not send that.');
    expect(box).toHaveValue('hello');
  });

  it('Shift+Enter is a line break, and an offline machine sends nothing', () => {
    fake.api.prompt = vi.fn(async () => undefined);
    const { box } = show('machine_offline');
    expect(box).toHaveAttribute('placeholder', 'The machine is offline');
    fireEvent.change(box, { target: { value: 'x' } });
    fireEvent.keyDown(box, { key: 'Enter', shiftKey: true });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(fake.api.prompt).not.toHaveBeenCalled();
    expect(screen.queryByRole('status', { name: 'Queued' })).toBeNull();
  });

  it('"Find what to add" narrows by its search and "A file from the folder" starts an "@" word', async () => {
    const { box } = show('idle');
    fireEvent.change(box, { target: { value: 'Look at' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    const find = screen.getByRole('textbox', { name: 'Find what to add' });
    fireEvent.change(find, { target: { value: 'zzz' } });
    expect(screen.getByText('Nothing to add matches \u201czzz\u201d')).toBeInTheDocument();
    fireEvent.change(find, { target: { value: 'folder' } });
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(box).toHaveValue('Look at @');
    expect(screen.queryByRole('dialog', { name: 'Find what to add' })).toBeNull();
    await waitFor(() => expect(fake.api.threads).toHaveBeenCalledWith('p1'));
  });
});
