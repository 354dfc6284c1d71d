// The project list drawn inside a stand-in frame: keys, the new-project address, guests, and chips.
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../core/api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../../core/signin/session-context.ts', () => ({ useSession: () => ({ refresh: vi.fn(), me: null }) }));
vi.mock('../first-run/SetupCard.tsx', () => ({ SetupCard: () => null }));

import type { Me, Project, Workspace } from '../../core/api/types.ts';
import { FrameContext, type FrameApi } from '../../core/frame/frame-context.ts';
import { parseRoute } from '../../core/routes/route.ts';
import { ProjectsPage } from './ProjectsPage.tsx';

const project = (key: string, extra: Partial<Project> = {}): Project => aProject(key, { name: key, ...extra });
const summary = aSummary;

function draw(role: string, projects: Project[]) {
  const workspace: Workspace = { id: 'w1', slug: 'harbor', name: 'Harbor', role };
  const me = { user: { id: 'u1', display_name: 'Ana' }, workspaces: [workspace] } as unknown as Me;
  const frame = { me, workspace, projects, members: [], route: parseRoute('/w/harbor/projects'), project: null, inboxCount: 0, reloadProjects: vi.fn(async () => {}) } as unknown as FrameApi;
  return render(
    <FrameContext.Provider value={frame}>
      <ProjectsPage workspace={workspace} project={null} view={null} page={null} label="All projects" />
    </FrameContext.Provider>,
  );
}

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.projectSummaries = vi.fn(async () => [summary('SHOP', { sessions_running: 2 }), summary('API')]);
  fake.api.machines = vi.fn(async () => []);
  sessionStorage.clear();
  history.replaceState(null, '', '/w/harbor/projects');
});
afterEach(cleanup);

describe('the project list page', () => {
  it('F focuses the search outside text fields, and the search narrows the cards', async () => {
    draw('member', [project('SHOP', { name: 'Storefront' }), project('API', { name: 'Billing' })]);
    const find = screen.getByRole('textbox', { name: 'Find a project' });
    fireEvent.keyDown(window, { key: 'f' });
    expect(find).toHaveFocus();
    fireEvent.change(find, { target: { value: 'api' } });
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Billing']);
    fireEvent.change(find, { target: { value: 'nope' } });
    expect(screen.getByText('No project matches “nope”.')).toBeInTheDocument();
  });

  it('"new=compose" in the address opens the dialog on the talk way and leaves the address', async () => {
    history.replaceState(null, '', '/w/harbor/projects?new=compose');
    draw('member', [project('SHOP')]);
    const dialog = await screen.findByRole('dialog', { name: 'New project' });
    expect(within(dialog).getByRole('radio', { name: /Talk it through/ })).toHaveAttribute('aria-checked', 'true');
    expect(location.search).toBe('');
  });

  it('a guest with no project is told to ask an admin, and is offered no new project', () => {
    history.replaceState(null, '', '/w/harbor/projects?new=1');
    draw('guest', []);
    expect(screen.getByText('Ask an admin of Harbor to add you to a project.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /New project/ })).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a filter shows as a chip with its count, is kept for the window, and goes with its remove button', async () => {
    draw('admin', [project('SHOP', { name: 'Storefront' }), project('API', { name: 'Billing' })]);
    await waitFor(() => expect(screen.getAllByText('2')[0]).toBeInTheDocument());
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    await act(async () => fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Agents running' })));
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Storefront']);
    expect(screen.getByText('1 of 2')).toBeInTheDocument();
    expect(JSON.parse(sessionStorage.getItem('dovrel.projects.filter') ?? '{}')).toEqual({ on: ['running'] });
    // The boxes stay open, so a second can be ticked and the first unticked without opening them again.
    expect(screen.getByRole('menuitemcheckbox', { name: 'Agents running' })).toHaveAttribute('aria-checked', 'true');
    await act(async () => fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'With other people' })));
    expect(JSON.parse(sessionStorage.getItem('dovrel.projects.filter') ?? '{}')).toEqual({ on: ['running', 'team'] });
    await act(async () => fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'With other people' })));
    expect(JSON.parse(sessionStorage.getItem('dovrel.projects.filter') ?? '{}')).toEqual({ on: ['running'] });
    fireEvent.keyDown(screen.getByRole('menu', { name: 'Filter' }), { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Stop showing only agents running' }));
    expect(screen.getAllByRole('article')).toHaveLength(2);
    expect(sessionStorage.getItem('dovrel.projects.filter')).toBeNull();
  });
});
