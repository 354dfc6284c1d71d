// The new-task dialog against a made-up catalogue: what it sends, what it refuses, what it keeps.
import '@testing-library/jest-dom/vitest';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, ReturnType<typeof vi.fn>>,
  stream: { session: null as { state: string } | null, events: [] as unknown[] },
}));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../../../core/streams/use-session-stream.ts', () => ({
  useSessionStream: (id: string | null) => (id ? { ...fake.stream, status: 'live', error: null } : { session: null, events: [], status: 'loading', error: null }),
}));

import { aProject } from '../../../core/api/fixtures.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { currentNotice, dismissNotice } from '../../../core/ui/notice.ts';
import { aTask, ann, bob } from '../model/fixtures.ts';
import NewTaskDialog from './NewTaskDialog.tsx';

const web = aProject('ABC', { id: 'p1', name: 'Website' });
const ops = aProject('OPS', { id: 'p2', name: 'Ops' });
const PIC = '0a1b2c3d-0000-4000-8000-00000000000a';
const DOC = '0a1b2c3d-0000-4000-8000-00000000000d';

function answers() {
  fake.api.tasks = vi.fn(async (projectId: string) => ({
    tasks: projectId === 'p1' ? [aTask(1, { state: 'completed' }), aTask(4, { state: 'claimed', title: 'Mailer' })] : [],
    last_seq: 1,
  }));
  fake.api.labels = vi.fn(async () => ({ labels: [{ id: 'l-ui', name: 'ui', color: '#5FC98C' }], last_seq: 1 }));
  fake.api.projectPeople = vi.fn(async () => ({ people: [ann, bob, { id: 'g', display_name: 'Guest Gus', workspace_role: 'guest' }], may_manage: true }));
  fake.api.references = vi.fn(async () => ({ references: [] }));
  fake.api.machines = vi.fn(async () => [{ id: 'm1', name: 'Laptop', online: true, shares: ['/src'], agents: [{ id: 'claude', name: 'Claude' }] }]);
  fake.api.createTask = vi.fn(async () => ({ number: 5, key: 'ABC-5', title: 'x', state: 'ready' }));
  fake.api.fileReference = vi.fn(async () => undefined);
  fake.api.dropTaskFile = vi.fn(async () => undefined);
  fake.api.taskFile = vi.fn(() => new Promise(() => undefined));
  fake.api.startSession = vi.fn(async () => ({ id: 's1' }));
  fake.api.endSession = vi.fn(async () => undefined);
  fake.api.prompt = vi.fn(async () => undefined);
  fake.api.session = vi.fn(() => new Promise(() => undefined));
}

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.stream.session = null;
  fake.stream.events = [];
  localStorage.clear();
  answers();
});
afterEach(() => {
  cleanup();
  dismissNotice();
});

function open(extra: Partial<Parameters<typeof NewTaskDialog>[0]> = {}) {
  const onClose = vi.fn();
  render(<NewTaskDialog slug="acme" readerId={ann.id} projects={[web, ops]} projectId="p1" kind="task" onClose={onClose} {...extra} />);
  return onClose;
}

const title = () => screen.getByRole('textbox', { name: 'Title' });
const description = () => screen.getByRole('textbox', { name: 'Description' });
const createButton = () => screen.getByRole('button', { name: 'Create task' });

describe('making a task', () => {
  it('names the next key, refuses without a title, and sends one line with labels and files on Ctrl+Enter', async () => {
    const onClose = open();
    await screen.findByText('ABC-5');
    expect(createButton()).toHaveAttribute('data-tip', 'Write a title first');
    fireEvent.click(createButton());
    expect(fake.api.createTask).not.toHaveBeenCalled();

    fireEvent.paste(title(), { clipboardData: { getData: () => 'Fix the\nmailer' } });
    expect(title()).toHaveValue('Fix the mailer');
    fireEvent.change(description(), { target: { value: `Steps\n\n![a.png](dovrel-file:${PIC} "300")` } });
    fireEvent.click(screen.getByRole('button', { name: 'Labels' }));
    fireEvent.click(await screen.findByRole('option', { name: /ui/ }));
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Find or make a label' }), { key: 'Escape' });
    expect(screen.queryByRole('listbox', { name: 'Labels' })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => fireEvent.keyDown(description(), { key: 'Enter', ctrlKey: true }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.api.createTask).toHaveBeenCalledExactlyOnceWith('p1', {
      title: 'Fix the mailer',
      description: `Steps\n\n![a.png](dovrel-file:${PIC} "300")`,
      assignee_id: null,
      needs: [],
      labels: ['l-ui'],
      due_on: null,
      kind: 'task',
      files: [],
    });
    expect(currentNotice()).toMatchObject({ title: 'Task created', detail: 'ABC-5 in Website', action: { label: 'Open' } });
    expect(prefs.taskDraft('p1')).toEqual({ title: '', description: '' });
  });

  it('previews the state from what the task needs', async () => {
    open();
    await screen.findByText('ABC-5');
    expect(screen.getByText('Ready')).toHaveAttribute('data-tip', 'Ready to claim as soon as it is created');
    fireEvent.click(screen.getByRole('button', { name: 'Needs nothing' }));
    const list = await screen.findByRole('dialog', { name: 'Needs nothing' });
    fireEvent.click(within(list).getByRole('checkbox', { name: /ABC-4/ }));
    expect(screen.getByText('Waiting')).toHaveAttribute('data-tip', 'It waits for ABC-4, then it is ready');
    expect(screen.getByRole('button', { name: 'Needs ABC-4' })).toBeInTheDocument();
  });

  it('shows the server’s refusal and stays open with the words', async () => {
    fake.api.createTask = vi.fn(async () => {
      throw Object.assign(new Error('Titles must be shorter.'), { name: 'ServerError' });
    });
    const onClose = open({ kind: 'bug' });
    await screen.findByText('ABC-5');
    fireEvent.change(title(), { target: { value: 'Crash' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Create bug' })));
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not create the task.');
    expect(onClose).not.toHaveBeenCalled();
    expect(title()).toHaveValue('Crash');
  });

  it('with Create another, stays, empties and counts the new task in its key', async () => {
    const onClose = open();
    await screen.findByText('ABC-5');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Create another' }));
    fireEvent.change(title(), { target: { value: 'One' } });
    await act(async () => fireEvent.click(createButton()));
    await screen.findByText('ABC-6');
    expect(title()).toHaveValue('');
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('the unsent draft', () => {
  it('is kept on closing, offered again, switched with the project, and given way to given words', async () => {
    const onClose = open();
    fireEvent.change(title(), { target: { value: 'Half a thought' } });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalled();
    expect(prefs.taskDraft('p1')).toEqual({ title: 'Half a thought', description: '' });
    cleanup();

    open();
    expect(title()).toHaveValue('Half a thought');
    fireEvent.click(screen.getByRole('button', { name: /Website/ }));
    fireEvent.click(await screen.findByRole('menuitemradio', { name: /Ops/ }));
    expect(title()).toHaveValue('');
    fireEvent.change(title(), { target: { value: 'For ops' } });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(prefs.taskDraft('p2')).toEqual({ title: 'For ops', description: '' });
    expect(prefs.taskDraft('p1')).toEqual({ title: 'Half a thought', description: '' });
    cleanup();

    open({ title: 'Given' });
    expect(title()).toHaveValue('Given');
    fireEvent.change(title(), { target: { value: ' ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(prefs.taskDraft('p1')).toEqual({ title: '', description: '' });
  });
});

describe('files', () => {
  const pick = (label: string, files: File[]) => {
    const input = document.querySelector<HTMLInputElement>(label)!;
    fireEvent.change(input, { target: { files } });
  };

  it('refuses a file over 10 MB without sending it', async () => {
    fake.api.uploadTaskFile = vi.fn();
    open();
    const big = new File([new Uint8Array(11 * 1024 * 1024)], 'video.mp4', { type: 'video/mp4' });
    pick('input[type=file]:not([accept])', [big]);
    expect(fake.api.uploadTaskFile).not.toHaveBeenCalled();
    expect(currentNotice()).toMatchObject({ tone: 'red', title: 'video.mp4 was not added', detail: 'Keep a file under 10 MB.' });
  });

  it('uploads with progress, holds Create until done, and sends attachments and only pictures still written', async () => {
    const finish: Record<string, () => void> = {};
    fake.api.uploadTaskFile = vi.fn(
      (_p: string, file: File, progress: (f: number) => void) =>
        new Promise((resolve) => {
          progress(0.42);
          const id = file.type === 'image/png' ? PIC : DOC;
          finish[file.name] = () => resolve({ id, name: file.name, size: file.size, content_type: file.type });
        }),
    );
    open();
    await screen.findByText('ABC-5');
    fireEvent.change(title(), { target: { value: 'With files' } });
    pick('input[type=file]:not([accept])', [new File(['x'.repeat(2048)], 'notes.txt', { type: 'text/plain' })]);
    pick('input[type=file][accept]', [new File(['png'], 'shot.png', { type: 'image/png' })]);
    await waitFor(() => expect(screen.getAllByText('Uploading, 42%')).toHaveLength(2));
    expect(createButton()).toHaveAttribute('data-tip', 'Wait for the files to upload');
    await act(async () => {
      finish['notes.txt']();
      finish['shot.png']();
    });
    await waitFor(() => expect(description()).toHaveValue(`![shot.png](dovrel-file:${PIC})`));
    expect(screen.getByText('2 KB')).toBeInTheDocument();
    expect(screen.getByText('in the description · 3 B')).toBeInTheDocument();

    // The picture taken out of the text is not sent; the attachment is.
    fireEvent.click(screen.getByRole('button', { name: 'Delete the picture' }));
    expect(description()).toHaveValue('');
    await act(async () => fireEvent.click(createButton()));
    expect(fake.api.createTask.mock.calls[0][1]).toMatchObject({ files: [DOC] });
  });

  it('takes an attachment off, dropping it on the server', async () => {
    fake.api.uploadTaskFile = vi.fn(async (_p: string, file: File) => ({ id: DOC, name: file.name, size: 10, content_type: file.type }));
    open();
    pick('input[type=file]:not([accept])', [new File(['0123456789'], 'log.txt', { type: 'text/plain' })]);
    fireEvent.click(await screen.findByRole('button', { name: 'Take off log.txt' }));
    expect(fake.api.dropTaskFile).toHaveBeenCalledExactlyOnceWith('p1', DOC);
    expect(screen.queryByText('log.txt')).toBeNull();
    expect(screen.getByRole('button', { name: /Website/ })).not.toHaveAttribute('aria-disabled', 'true');
  });
});

describe('the editor', () => {
  it('opens Blocks on "/" and writes the chosen block; "@" lists members without guests', async () => {
    open();
    await screen.findByText('ABC-5');
    const box = description() as HTMLTextAreaElement;
    fireEvent.change(box, { target: { value: 'Intro\n\n/head', selectionStart: 12 } });
    const blocks = screen.getByRole('listbox', { name: 'Blocks' });
    fireEvent.mouseDown(within(blocks).getByRole('option', { name: /Heading/ }));
    expect(box).toHaveValue('Intro\n\n### ');
    fireEvent.change(box, { target: { value: 'Ask @', selectionStart: 5 } });
    const people = screen.getByRole('listbox', { name: 'Mention someone' });
    expect(within(people).getAllByRole('option').map((o) => o.textContent)).toEqual(['Ann Lee', 'Bob Stone']);
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(box).toHaveValue('Ask @Bob Stone ');
    fireEvent.click(screen.getByRole('button', { name: 'Mention someone' }));
    expect(box).toHaveValue('Ask @Bob Stone @');
    expect(screen.getByRole('listbox', { name: 'Mention someone' })).toBeInTheDocument();
  });
});

describe('drafting with the agent', () => {
  it('starts a words-only session and keeps its unfenced answer', async () => {
    open();
    const button = screen.getByRole('button', { name: 'Draft with your agent' });
    expect(button).toHaveAttribute('data-tip', 'Write a title first');
    fireEvent.change(title(), { target: { value: 'Fix the mailer' } });
    await waitFor(() => expect(button).toHaveAttribute('aria-disabled', 'false'));
    expect(button).toHaveAttribute('data-tip', 'Claude writes the description from the title, what is mentioned and the references');
    await act(async () => fireEvent.click(button));
    expect(fake.api.startSession).toHaveBeenCalledOnce();
    const [projectId, body] = fake.api.startSession.mock.calls[0];
    expect(projectId).toBe('p1');
    expect(body).toMatchObject({ machine_id: 'm1', agent: 'claude', folder: '/src', environment: 'dev', task_number: null, audience: 'owner', words_only: true, title: 'Drafting Fix the mailer' });
    expect(body.prompt).toContain("The task's title: Fix the mailer\nNothing is written in the description yet.");
    expect(await screen.findByText('is starting')).toBeInTheDocument();

    fake.stream.session = { state: 'idle' };
    fake.stream.events = [
      { seq: 1, update: { type: 'prompt', text: body.prompt } },
      { seq: 2, created_at: '2026-12-18T10:00:00Z', update: { type: 'agent_text', text: '```markdown\nSend mail again.\n\n### What done looks like\n' } },
      { seq: 3, created_at: '2026-12-18T10:00:03Z', update: { type: 'agent_text', text: '- [ ] Mail goes out\n```' } },
    ];
    fireEvent.change(title(), { target: { value: 'Fix the mailer now' } });
    expect(await screen.findByText('wrote this from the title')).toBeInTheDocument();
    expect(screen.getByText('took 3s')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Keep' }));
    expect(description()).toHaveValue('Send mail again.\n\n### What done looks like\n- [ ] Mail goes out');
    expect(fake.api.endSession).toHaveBeenCalledWith('s1');
  });

  it('over the reader’s words offers Replace yours with Undo, and Add below yours', async () => {
    open({ title: 'Fix it', description: 'My words' });
    const button = screen.getByRole('button', { name: 'Draft with your agent' });
    await waitFor(() => expect(button).toHaveAttribute('aria-disabled', 'false'));
    await act(async () => fireEvent.click(button));
    fake.stream.session = { state: 'idle' };
    fake.stream.events = [
      { seq: 1, update: { type: 'prompt', text: 'x' } },
      { seq: 2, created_at: '2026-12-18T10:00:00Z', update: { type: 'agent_text', text: 'The draft' } },
    ];
    fireEvent.change(title(), { target: { value: 'Fix it now' } });
    expect(await screen.findByText('wrote this from the title, your words')).toBeInTheDocument();
    expect(screen.getByText('kept until you choose')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Keep' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Replace yours' }));
    expect(description()).toHaveValue('The draft');
    expect(screen.getByText('Replaced your words with the draft.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(description()).toHaveValue('My words');

    await act(async () => fireEvent.click(button));
    fireEvent.change(title(), { target: { value: 'Fix it again' } });
    fireEvent.click(await screen.findByRole('button', { name: 'Add below yours' }));
    expect(description()).toHaveValue('My words\n\nThe draft');
  });
});
