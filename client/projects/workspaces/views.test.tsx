// The New project dialog with a stand-in server: what it sends for each way, and what it says.
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>>, refresh: vi.fn(async () => null) }));
vi.mock('../../core/api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../../core/signin/session-context.ts', () => ({ useSession: () => ({ refresh: fake.refresh }) }));

import type { Project, Workspace } from '../../core/api/types.ts';
import { ServerError } from '../../core/http/server-error.ts';
import { PROJECT_SWATCHES } from '../shared/project-rules.ts';
import { NewProjectDialog } from './NewProjectDialog.tsx';

const workspace: Workspace = { id: 'w1', slug: 'harbor', name: 'Harbor', role: 'admin' };
const project = (key: string, extra: Partial<Project> = {}): Project => aProject(key, { name: key, ...extra });
const laptop = { id: 'm1', name: 'Laptop', shares: ['/home/ana/code/tasting-room', '/srv/billing'] };

function draw(projects: Project[], start: 'new' | 'compose' = 'new') {
  const reload = vi.fn(async () => {});
  const close = vi.fn();
  render(<NewProjectDialog workspace={workspace} projects={projects} start={start} reloadProjects={reload} onClose={close} />);
  return { reload, close };
}
const nameBox = () => screen.getByRole('textbox', { name: 'Name' });
const keyBox = () => screen.getByRole('textbox', { name: 'Key' });

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.refresh.mockClear();
  fake.api.machines = vi.fn(async () => [laptop, { id: 'm2', name: 'Box', shares: [] }]);
  fake.api.createProject = vi.fn(async (_w: string, body: { key: string | null }) => project(body.key ?? 'TR'));
  history.replaceState(null, '', '/w/harbor/projects');
});
afterEach(cleanup);

describe('New project', () => {
  it('from a folder: the name follows the folder until typed, the key is cleaned, and the folder goes with it', async () => {
    const projects = [project('A'), project('B'), project('ME', { personal: true })];
    const { reload, close } = draw(projects);
    await waitFor(() => expect(nameBox()).toHaveValue('Tasting room'));
    expect(screen.getByText('Tasks will be TR-1, TR-2')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('radio', { name: /\/srv\/billing/ }));
    expect(nameBox()).toHaveValue('Billing');
    fireEvent.change(nameBox(), { target: { value: 'Tasting room app' } });
    fireEvent.click(screen.getByRole('radio', { name: /tasting-room/ }));
    expect(nameBox()).toHaveValue('Tasting room app');
    fireEvent.change(keyBox(), { target: { value: 't-r a!pp9x' } });
    expect(keyBox()).toHaveValue('TRAPP9');
    fireEvent.click(screen.getByRole('radio', { name: 'Only the people added' }));
    fireEvent.click(screen.getByRole('button', { name: 'Create project' }));
    await waitFor(() => expect(close).toHaveBeenCalled());
    expect(fake.api.createProject).toHaveBeenCalledWith('w1', {
      name: 'Tasting room app',
      key: 'TRAPP9',
      color: PROJECT_SWATCHES[2],
      goal: null,
      repository: { machine_id: 'm1', folder: '/home/ana/code/tasting-room' },
      open_to_workspace: false,
    });
    expect(reload).toHaveBeenCalled();
    expect(fake.refresh).toHaveBeenCalled();
    expect(location.pathname).toBe('/w/harbor/p/TRAPP9/home');
  });

  it('empty: no folder, and an empty key lets the server choose', async () => {
    draw([]);
    await waitFor(() => expect(nameBox()).toHaveValue('Tasting room'));
    fireEvent.click(screen.getByRole('radio', { name: /Empty/ }));
    expect(nameBox()).toHaveValue('');
    expect(screen.getByRole('button', { name: 'Create project' })).toBeDisabled();
    fireEvent.change(nameBox(), { target: { value: '  Menu board ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create project' }));
    await waitFor(() => expect(fake.api.createProject).toHaveBeenCalled());
    expect(fake.api.createProject.mock.calls[0][1]).toMatchObject({ name: 'Menu board', key: null, repository: null, open_to_workspace: true, color: PROJECT_SWATCHES[0] });
  });

  it('with no shared folder the folder way is off with its tip, and the dialog is the empty way', async () => {
    fake.api.machines = vi.fn(async () => [{ id: 'm2', name: 'Box', shares: [] }]);
    draw([]);
    const folderWay = screen.getByRole('radio', { name: /From a folder/ });
    await waitFor(() => expect(folderWay).toHaveAttribute('aria-disabled', 'true'));
    expect(folderWay).toHaveAttribute('data-tip', 'None of your machines shares a folder yet');
    expect(screen.getByRole('radio', { name: /Empty/ })).toHaveAttribute('aria-checked', 'true');
  });

  it('machines that cannot be read say so, and the empty way is left', async () => {
    fake.api.machines = vi.fn(async () => {
      throw new Error('down');
    });
    draw([]);
    expect(await screen.findByText('Could not load your machines.')).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: /Empty/ })).toHaveAttribute('aria-checked', 'true');
  });

  it('a refusal shows the server’s message, else the fallback', async () => {
    fake.api.createProject = vi.fn(async () => {
      throw new ServerError('Another project here already uses the key TR.', 'key_taken', 409);
    });
    draw([]);
    await waitFor(() => expect(nameBox()).toHaveValue('Tasting room'));
    fireEvent.click(screen.getByRole('button', { name: 'Create project' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Another project here already uses the key TR.');
    fake.api.createProject = vi.fn(async () => {
      throw new Error('socket');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Create project' }));
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('Could not create the project.'));
  });

  it('the talk way starts a draft with the trimmed idea on Ctrl+Enter and lists drafts to carry on with', async () => {
    fake.api.startDraft = vi.fn(async () => ({ project: project('DRF', { status: 'draft' }) }));
    const { close } = draw([project('OLD', { status: 'draft', name: 'Menu ideas' })], 'compose');
    expect(screen.getByRole('radio', { name: /Talk it through/ })).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByText('Or carry on with a draft')).toBeInTheDocument();
    const idea = screen.getByRole('textbox', { name: 'What do you want to build?' });
    expect(screen.getByRole('button', { name: 'Start the talk' })).toBeDisabled();
    fireEvent.change(idea, { target: { value: '  A booking page  ' } });
    fireEvent.keyDown(idea, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(close).toHaveBeenCalled());
    expect(fake.api.startDraft).toHaveBeenCalledWith('w1', 'A booking page');
    expect(location.pathname).toBe('/w/harbor/p/DRF/home');
  });

  it('a draft that did not start says so', async () => {
    fake.api.startDraft = vi.fn(async () => {
      throw new Error('down');
    });
    draw([], 'compose');
    fireEvent.change(screen.getByRole('textbox', { name: 'What do you want to build?' }), { target: { value: 'x' } });
    fireEvent.click(screen.getByRole('button', { name: 'Start the talk' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('The draft was not started.');
  });
});
