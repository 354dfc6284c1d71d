// The guide's connect step and the set-up card, drawn with a stand-in server.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../../../core/signin/index.ts', () => ({ useSession: () => ({ me: { user: { id: 'u1', display_name: 'Ana Ruiz', email: 'ana@x.io' } } }) }));

import type { Me, Workspace } from '../../../core/api/types.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import type { Machine } from '../../../agents/machines/rules/index.ts';
import { setupFacts } from '../rules/facts.ts';
import { ConnectStep } from './ConnectStep.tsx';
import { PeopleStep } from './PeopleStep.tsx';
import type { StepProps } from './guide-context.ts';
import { SetupCard } from './SetupCard.tsx';

const workspace: Workspace = { id: 'w1', slug: 'harbor', name: 'Harbor', role: 'admin' };
const me = { user: { id: 'u1', display_name: 'Ana Ruiz', email: 'ana@x.io' }, workspaces: [workspace], sends_email: false, email_confirmed: true } as unknown as Me;
const machine = (id: string, name: string): Machine =>
  ({ id, name, workspace_id: null, online: true, os: 'Linux', arch: 'x64', last_seen_at: null, created_at: `2026-12-0${id.slice(1)}T00:00:00Z`, shares: [], agents: [], slots: 1, busy: 0, labels: [] }) as Machine;
const token = (n: number, msLeft: number) => ({ token: `tok${n}`, command: `dovrel machine join tok${n}`, expires_at: new Date(Date.now() + msLeft).toISOString() });

function connectProps(mine: Machine[] | null): StepProps {
  const facts = setupFacts({ userId: 'u1', workspace: { id: 'w1', name: 'Harbor', role: 'admin' }, machines: [], members: [], invited: [], projects: [], made: null, pick: null });
  return {
    me, workspace, facts, projects: [], mine, machinesError: null, reloadMachines: vi.fn(), pick: null, setPick: vi.fn(),
    invited: [], addInvited: vi.fn(), made: null, setMade: vi.fn(), setTyped: vi.fn(), go: vi.fn(), next: vi.fn(), leave: vi.fn(async () => {}),
  };
}

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.runnerInstaller = vi.fn(async () => ({ command: 'curl -fsSL https://get.example/run.sh | sh', targets: [] }));
  localStorage.clear();
  history.replaceState(null, '', '/w/harbor/projects');
});
afterEach(cleanup);

describe('Connect a machine', () => {
  it('says an expired command has expired, and "New command" makes a fresh one', async () => {
    fake.api.newJoinToken = vi.fn().mockResolvedValueOnce(token(1, -1000)).mockResolvedValueOnce(token(2, 15 * 60_000));
    render(<ConnectStep {...connectProps([])} />);
    expect(await screen.findByText('curl -fsSL https://get.example/run.sh | sh -s -- tok1')).toBeTruthy();
    expect(screen.getByText('It moves on by itself once the machine joins · the command works once, it has expired')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'New command' }));
    expect(await screen.findByText('curl -fsSL https://get.example/run.sh | sh -s -- tok2')).toBeTruthy();
    expect(screen.getByText('It moves on by itself once the machine joins · the command works once, 15 min left')).toBeTruthy();
    expect(fake.api.newJoinToken).toHaveBeenCalledTimes(2);
  });

  it('after "Connect another" keeps Continue off until one more machine has joined, then shows that one', async () => {
    fake.api.newJoinToken = vi.fn(async () => token(1, 60_000));
    const first = machine('m1', 'Ana laptop');
    const view = render(<ConnectStep {...connectProps([first])} />);
    expect(screen.getByRole('heading', { name: 'Ana laptop is connected' })).toBeTruthy();
    expect(fake.api.newJoinToken).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Connect another' }));
    expect(await screen.findByText('Listening for your machine')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole('button', { name: 'Back' })).toBeTruthy();
    // The same machine read again changes nothing.
    view.rerender(<ConnectStep {...connectProps([machine('m1', 'Ana laptop')])} />);
    expect((screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement).disabled).toBe(true);
    view.rerender(<ConnectStep {...connectProps([first, machine('m2', 'Build box')])} />);
    expect(screen.getByRole('heading', { name: 'Build box is connected' })).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows the token failure in the server’s words or its own', async () => {
    fake.api.newJoinToken = vi.fn(async () => {
      throw new Error('boom');
    });
    render(<ConnectStep {...connectProps([])} />);
    expect(await screen.findByText('Could not make a join token.')).toBeTruthy();
  });
});

describe('Bring in your team', () => {
  it('sends each valid address, keeps the invalid and refused ones as chips with their reasons, and says who to tell', async () => {
    fake.api.addMember = vi.fn(async (_w: string, email: string) => {
      if (email === 'ben@x.io') return { member: { user: { display_name: 'Ben Ode' } }, emailed: false };
      if (email === 'zoe@x.io') return { member: null, emailed: false };
      throw new (await import('../../../core/http/request.ts')).ServerError('That address is already here.', 'taken', 409);
    });
    const props = connectProps([]);
    render(<PeopleStep {...props} />);
    expect(screen.getByRole('button', { name: 'Do it later' })).toBeTruthy();
    const box = screen.getByRole('textbox', { name: 'Emails' });
    fireEvent.change(box, { target: { value: 'ben@x.io zoe@x.io not-an-address dup@x.io' } });
    fireEvent.blur(box);
    expect(screen.getByRole('button', { name: 'Add 3 people' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Add 3 people' }));
    expect(await screen.findByText('joined now')).toBeTruthy();
    expect(fake.api.addMember).toHaveBeenCalledTimes(3);
    expect(fake.api.addMember).toHaveBeenCalledWith('w1', 'zoe@x.io', 'member', null);
    expect(screen.getByText('No account yet')).toBeTruthy();
    expect(screen.getByText('not-an-address: This is not an email address.')).toBeTruthy();
    expect(screen.getByText('dup@x.io: That address is already here.')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: /^Remove / }).map((b) => b.getAttribute('aria-label'))).toEqual(['Remove not-an-address', 'Remove dup@x.io']);
    expect(screen.getByText('Nothing is emailed yet')).toBeTruthy();
    expect(screen.getByText(`Tell them to sign up at ${location.host} with zoe@x.io. They land in Harbor, with no workspace of their own.`)).toBeTruthy();
    expect(props.addInvited).toHaveBeenCalledWith(['ben@x.io', 'zoe@x.io']);
    expect(screen.getByRole('button', { name: 'Continue' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Do it later' })).toBeNull();
  });

  it('tells someone who is not an admin who adds people', () => {
    render(<PeopleStep {...connectProps([])} workspace={{ ...workspace, role: 'member' }} />);
    expect(screen.getByText('Only an admin of Harbor adds people. Ask one to add the people you work with.')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Emails' })).toBeNull();
  });
});

describe('Finish setting up', () => {
  const serve = (machines: unknown[], members: unknown[]) => {
    fake.api.machines = vi.fn(async () => machines);
    fake.api.members = vi.fn(async () => members);
    fake.api.invites = vi.fn(async () => []);
  };
  const ana = { user: { id: 'u1', display_name: 'Ana Ruiz', email: 'ana@x.io' }, role: 'admin' };
  const ben = { user: { id: 'u2', display_name: 'Ben Ode', email: 'ben@x.io' }, role: 'member' };

  it('shows nothing until the first run was skipped here', async () => {
    serve([], [ana]);
    const { container } = render(<SetupCard workspace={workspace} projects={[]} />);
    await act(async () => {});
    expect(container.innerHTML).toBe('');
    expect(fake.api.machines).not.toHaveBeenCalled();
  });

  it('counts what is true, opens the guide at a step, and stays closed once closed', async () => {
    prefs.skipFirstRun('w1');
    serve([], [ana, ben]);
    const view = render(<SetupCard workspace={workspace} projects={[]} />);
    expect(await screen.findByText('2 of 5')).toBeTruthy();
    expect(screen.getByText('Workspace: Harbor')).toBeTruthy();
    expect(screen.getByText('Invite your team: Ben')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Open Connect a machine' }));
    expect(location.pathname + location.search).toBe('/w/harbor?setup=machine');
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(view.container.innerHTML).toBe('');
    expect(prefs.setupCardHidden('w1')).toBe(true);
    view.unmount();
    const again = render(<SetupCard workspace={workspace} projects={[]} />);
    await act(async () => {});
    expect(again.container.innerHTML).toBe('');
  });

  it('goes by itself once all five steps are true', async () => {
    prefs.skipFirstRun('w1');
    const laptop = { ...machine('m1', 'Ana laptop'), agents: [{ id: 'claude', name: 'Claude Code', version: '1', added: false }] };
    serve([laptop], [ana, ben]);
    const project = { id: 'p1', key: 'SHOP', name: 'Shop', status: 'in_progress', repository: null } as never;
    const view = render(<SetupCard workspace={workspace} projects={[project]} />);
    expect(await screen.findByText('4 of 5')).toBeTruthy();
    localStorage.setItem('dovrel.home-agent', JSON.stringify({ machineId: 'm1', agentId: 'claude' }));
    view.rerender(<SetupCard workspace={workspace} projects={[project]} />);
    await waitFor(() => expect(view.container.innerHTML).toBe(''));
  });
});
