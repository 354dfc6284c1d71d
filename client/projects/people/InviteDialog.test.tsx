// The invite dialog's sending: what each form calls, what it toasts, and what stays after a failure.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../core/api/catalogue.ts', () => ({ api: fake.api }));

import type { Project, Workspace } from '../../core/api/types.ts';
import { currentNotice, dismissNotice } from '../../core/ui/notice.ts';
import { InviteDialog } from './InviteDialog.tsx';

const workspace = { id: 'w1', slug: 'acme', name: 'Acme', role: 'admin' } as Workspace;
const lab = { id: 'p1', key: 'LAB', name: 'Lab', status: 'in_progress', personal: false, open_to_workspace: false } as Project;

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.projectSummaries = vi.fn(async () => [{ project_id: 'p1', people: [{ id: 'a' }, { id: 'b' }] }]);
});
afterEach(() => {
  cleanup();
  dismissNotice();
});

function open(admin: boolean, sendsEmail: boolean, projectId: string | null = null) {
  const onClose = vi.fn();
  render(<InviteDialog workspace={workspace} projects={[lab]} projectId={projectId} admin={admin} sendsEmail={sendsEmail} onClose={onClose} />);
  return onClose;
}

describe('the admin form', () => {
  it('adds two people with accounts, invites a new address without email, and toasts both', async () => {
    fake.api.addMember = vi.fn(async (_w: string, email: string) =>
      email === 'new@x.io' ? { member: null, emailed: false } : { member: { user: { display_name: email.split('@')[0] } }, emailed: false },
    );
    const onClose = open(true, false);
    expect(screen.getByText('People with an account join now. An email with no account keeps an invite: signing up with it joins Acme. No email is sent.')).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole('option', { name: 'Lab · 2 people' })).toBeInTheDocument());
    const field = screen.getByRole('textbox', { name: 'Emails' });
    fireEvent.change(field, { target: { value: 'ana@x.io bo@x.io ANA@X.IO new@x.io bad@x. ' } });
    expect(screen.getByText('bad@x. is not an email address.')).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Add 3 people' })));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.api.addMember.mock.calls).toEqual([
      ['w1', 'ana@x.io', 'member', null],
      ['w1', 'bo@x.io', 'member', null],
      ['w1', 'new@x.io', 'member', null],
    ]);
    expect(currentNotice()).toMatchObject({
      title: '2 people are in Acme',
      detail: 'new@x.io is invited. No email is sent. Ask them to sign up with that address, and they join Acme.',
    });
  });

  it('keeps the dialog open with what worked and only the refused address, with its reason', async () => {
    fake.api.addMember = vi.fn(async (_w: string, email: string) => {
      if (email === 'no@x.io') throw new Error('No is already in Lab.');
      return { member: null, emailed: true };
    });
    const onClose = open(true, true, 'p1');
    expect(screen.getByLabelText('Add to project')).toHaveValue('p1');
    fireEvent.change(screen.getByRole('textbox', { name: 'Emails' }), { target: { value: 'n@x.io;no@x.io;' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Add 2 people' })));
    await waitFor(() => expect(screen.getByText('no@x.io: No is already in Lab.')).toBeInTheDocument());
    expect(screen.getByText('n@x.io is invited, and joins when they sign up or confirm that address. We emailed them a link.')).toBeInTheDocument();
    expect(fake.api.addMember.mock.calls.map((c) => c[3])).toEqual(['p1', 'p1']);
    expect(screen.getByRole('button', { name: 'Remove no@x.io' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Remove n@x.io' })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('the project admin form', () => {
  it('picks people of the workspace, those in the project last and disabled, and adds them as members', async () => {
    fake.api.members = vi.fn(async () => [
      { user: { id: 'a', display_name: 'Ana Lund', email: 'ana@x.io' }, role: 'member' },
      { user: { id: 'b', display_name: 'Bo Ek', email: 'bo@x.io' }, role: 'member' },
      { user: { id: 'c', display_name: 'Cy Berg', email: 'cy@x.io' }, role: 'member' },
    ]);
    fake.api.projectPeople = vi.fn(async () => ({
      people: [{ user: { id: 'a', display_name: 'Ana Lund', email: 'ana@x.io' }, project_role: 'admin', workspace_role: 'member' }],
      may_manage: true,
      open_to_workspace: false,
      last_seq: 0,
    }));
    fake.api.addProjectPerson = vi.fn(async () => undefined);
    const onClose = open(false, true, 'p1');
    expect(screen.getByText('To Lab, from the people in Acme.')).toBeInTheDocument();
    const ana = await screen.findByRole('option', { name: /Ana Lund/ });
    expect(ana).toHaveAttribute('aria-disabled', 'true');
    expect(ana).toHaveTextContent('already in Lab');
    expect(screen.getAllByRole('option').map((o) => o.querySelector('span')?.textContent)).toEqual(['Bo Ek', 'Cy Berg', 'Ana Lund']);
    const find = screen.getByPlaceholderText('Find a person');
    fireEvent.change(find, { target: { value: 'berg' } });
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(screen.getByRole('button', { name: 'Remove Cy Berg' })).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Add 1 person' })));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.api.addProjectPerson.mock.calls).toEqual([['p1', 'cy@x.io', null]]);
    expect(currentNotice()?.title).toBe('Cy Berg is in Lab');
  });
});
