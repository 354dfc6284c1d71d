// Billing: only admins read what the workspace used; a failed read says so in its words.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));

import type { Workspace } from '../../../core/api/types.ts';
import { BillingPage } from './BillingPage.tsx';

const workspace = (role: string) => ({ id: 'w1', slug: 'acme', name: 'Acme', role }) as Workspace;
const show = (role: string) => render(<BillingPage workspace={workspace(role)} project={null} view={null} page="billing" label="Billing" />);

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.workspaceUsage = vi.fn();
});
afterEach(cleanup);

describe('Billing', () => {
  it('tells a member that only admins see the month, without asking the server', () => {
    show('member');
    expect(screen.getByText('Only admins of Acme see what it used.')).toBeInTheDocument();
    expect(screen.getByText('This server is hosted by Acme.')).toBeInTheDocument();
    expect(fake.api.workspaceUsage).not.toHaveBeenCalled();
  });

  it('draws an admin’s figures and the runs by project', async () => {
    fake.api.workspaceUsage.mockResolvedValue({
      since: '2026-12-01T00:00:00Z',
      admins: 1,
      members: 0,
      guests: 0,
      team_machines: [],
      bot_runs: [{ project_name: 'Shop', runs: 1, cost_usd: null }],
      reported_usd: 0,
    });
    show('admin');
    expect(screen.getByText('Reading')).toBeInTheDocument();
    const runs = await screen.findByRole('group', { name: 'Bot runs' });
    expect(runs).toHaveTextContent('1this month');
    expect(screen.getByLabelText('1 of 14', { selector: '[role=group][aria-label="Bot runs"] *' })).toBeInTheDocument();
    expect(screen.getByRole('row', { name: 'Shop 1 none' })).toBeInTheDocument();
    expect(fake.api.workspaceUsage).toHaveBeenCalledWith('w1');
  });

  it.each([
    [Object.assign(new Error('Only admins of Acme see what it used.'), { name: 'ServerError' }), 'Only admins of Acme see what it used.'],
    [new TypeError('offline'), 'What the workspace used could not be read.'],
  ])('shows a failed read in red', async (err, words) => {
    fake.api.workspaceUsage.mockRejectedValue(err);
    show('admin');
    expect(await screen.findByRole('alert')).toHaveTextContent(words);
  });
});
