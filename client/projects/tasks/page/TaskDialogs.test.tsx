import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../../core/api/catalogue.ts';
import { ServerError } from '../../../core/http/server-error.ts';
import { aTask, ann, bob, cy } from '../model/fixtures.ts';
import type { Task } from '../model/task.ts';
import { TaskDialog, type DialogKind } from './TaskDialogs.tsx';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function show(kind: DialogKind, task: Task, tasks: Task[] = []) {
  const onClose = vi.fn();
  render(<TaskDialog kind={kind} projectId="p-ABC" task={task} readerId={ann.id} people={[ann, bob, cy]} tasks={tasks} onClose={onClose} />);
  return onClose;
}

const button = (name: string) => screen.getByRole('button', { name });

describe('task dialogs', () => {
  it('complete sends the trimmed note, once, and closes when the server says yes', async () => {
    let settle: () => void = () => undefined;
    const action = vi.spyOn(api, 'taskAction').mockImplementation(() => new Promise<never>((resolve) => (settle = () => resolve(undefined as never))));
    const onClose = show('complete', aTask(4, { state: 'claimed', holder: ann }));
    expect(screen.getByRole('dialog', { name: 'Complete ABC-4' })).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('What was done'), { target: { value: '  Sent through the relay \n' } });
    fireEvent.click(button('Complete'));
    fireEvent.click(button('Complete'));
    expect(action).toHaveBeenCalledTimes(1);
    expect(action).toHaveBeenCalledWith('p-ABC', 4, 'complete', { note: 'Sent through the relay' });
    expect(onClose).not.toHaveBeenCalled();
    settle();
    await waitFor(() => expect(onClose).toHaveBeenCalled());
  });

  it.each<[DialogKind, string, string, unknown]>([
    ['complete', 'What was done', 'Complete', { note: null }],
    ['unblock', 'Your answer', 'Unblock', { note: null }],
  ])('%s sends an empty optional note as null', async (kind, field, submit, body) => {
    const action = vi.spyOn(api, 'taskAction').mockResolvedValue(undefined as never);
    show(kind, aTask(2, { state: kind === 'unblock' ? 'blocked' : 'claimed', holder: ann, block_reason: 'Which?' }));
    fireEvent.change(screen.getByLabelText(field), { target: { value: '   ' } });
    fireEvent.click(button(submit));
    await waitFor(() => expect(action).toHaveBeenCalledWith('p-ABC', 2, kind, body));
  });

  it('failing needs a reason', () => {
    const action = vi.spyOn(api, 'taskAction').mockResolvedValue(undefined as never);
    show('fail', aTask(4, { state: 'claimed', holder: ann }));
    expect(button('Mark as failed')).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Why it failed'), { target: { value: 'The mailer moves' } });
    fireEvent.click(button('Mark as failed'));
    expect(action).toHaveBeenCalledWith('p-ABC', 4, 'fail', { note: 'The mailer moves' });
  });

  it.each([
    [new ServerError('Only the holder can complete it.', 'forbidden', 403), 'Only the holder can complete it.'],
    [new TypeError('fetch failed'), 'That did not work.'],
  ])('a refusal shows under the field and keeps the dialog: %s', async (error, text) => {
    vi.spyOn(api, 'taskAction').mockRejectedValue(error);
    const onClose = show('complete', aTask(4, { state: 'claimed', holder: ann }));
    fireEvent.click(button('Complete'));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(onClose).not.toHaveBeenCalled();
    expect(button('Complete')).toBeEnabled();
  });

  it('edit saves only what changed, and nothing for white space in the title', () => {
    const action = vi.spyOn(api, 'taskAction').mockResolvedValue(undefined as never);
    show('edit', aTask(4, { title: 'Fix the mailer', description: 'Old words' }));
    const title = screen.getByLabelText('Title');
    fireEvent.change(title, { target: { value: 'Fix  the mailer ' } });
    expect(button('Save')).toBeDisabled();
    fireEvent.change(title, { target: { value: 'Fix the \t sender' } });
    fireEvent.click(button('Save'));
    expect(action).toHaveBeenCalledWith('p-ABC', 4, 'edit', { title: 'Fix the sender' });
  });

  it('block preselects the first member other than the reader and needs a question', () => {
    const block = vi.spyOn(api, 'blockTask').mockResolvedValue(undefined as never);
    show('block', aTask(4, { state: 'ready' }));
    expect(screen.getByRole('radio', { name: /Bob Stone/ })).toBeChecked();
    expect(button('Block')).toBeDisabled();
    fireEvent.click(screen.getByRole('radio', { name: /Cy Park/ }));
    fireEvent.change(screen.getByLabelText('What do you need from them?'), { target: { value: ' Keep expired invites? ' } });
    fireEvent.click(button('Block'));
    expect(block).toHaveBeenCalledWith('p-ABC', 4, cy.id, 'Keep expired invites?');
  });

  it('needs lists other tasks but cancelled ones and sends the ticked numbers in order', () => {
    const action = vi.spyOn(api, 'taskAction').mockResolvedValue(undefined as never);
    const tasks = [aTask(1), aTask(2, { state: 'cancelled' }), aTask(3, { state: 'completed' }), aTask(4, { needs: [3] }), aTask(5, { state: 'waiting' })];
    show('needs', tasks[3], tasks);
    const group = screen.getByRole('group', { name: 'What ABC-4 needs' });
    expect([...group.querySelectorAll('.task-key')].map((n) => n.textContent)).toEqual(['ABC-1', 'ABC-3', 'ABC-5']);
    fireEvent.click(screen.getByRole('checkbox', { name: /ABC-5/ }));
    fireEvent.click(screen.getByRole('checkbox', { name: /ABC-1/ }));
    fireEvent.click(button('Save'));
    expect(action).toHaveBeenCalledWith('p-ABC', 4, 'needs', { needs: [1, 3, 5] });
  });

  it('assign offers anyone first and sends null for it', () => {
    const action = vi.spyOn(api, 'taskAction').mockResolvedValue(undefined as never);
    show('assign', aTask(4, { assignee: bob }));
    expect(screen.getByRole('radio', { name: /Bob Stone/ })).toBeChecked();
    fireEvent.click(screen.getByRole('radio', { name: 'Anyone in the project' }));
    fireEvent.click(button('Save'));
    expect(action).toHaveBeenCalledWith('p-ABC', 4, 'assign', { assignee_id: null });
  });
});
