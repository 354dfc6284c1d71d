import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ServerError } from '../http/server-error';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, ReturnType<typeof vi.fn>>,
  session: { me: null as unknown, refresh: vi.fn(async () => null) },
}));
vi.mock('../api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../signin', () => ({ useSession: () => fake.session }));
vi.mock('../passkeys', () => ({ webAuthnAvailable: () => false, AddPasskeyDialog: () => null, EmailCodeField: () => null }));

import { NotificationsPage } from './NotificationsPage';
import { ProfilePage } from './ProfilePage';
import { PasskeysPage } from './PasskeysPage';
import { ApiPage } from './ApiPage';

const me = (fields: Record<string, unknown> = {}) => ({
  user: { id: 'u1', display_name: 'Ada Lovelace', email: 'ada@example.com' },
  workspaces: [{ id: 'w', slug: 'w', name: 'W', role: 'member' }],
  sends_email: true,
  hold_to_approve: true,
  has_password: false,
  email_waiting: null,
  email_confirmed: true,
  providers: [],
  ...fields,
});

beforeEach(() => {
  for (const k of Object.keys(fake.api)) delete fake.api[k];
  fake.api.info = vi.fn(async () => ({ sign_in_with: [] }));
  fake.api.signIns = vi.fn(async () => ({ sign_ins: [] }));
  fake.session.me = me();
  fake.session.refresh = vi.fn(async () => null);
  localStorage.clear();
});
afterEach(cleanup);

describe('notifications', () => {
  it('a refused email change puts the old list back and says why', async () => {
    const settings = { email: ['approvals'], email_to: 'ada@example.com', email_confirmed: true, sends_email: true };
    fake.api.notices = vi.fn(async () => settings);
    let refuse: (e: unknown) => void = () => {};
    fake.api.changeNotices = vi.fn(() => new Promise((_, reject) => (refuse = reject)));
    render(<NotificationsPage />);
    const approvals = await screen.findByRole('switch', { name: 'Approvals by email' });
    await waitFor(() => expect(approvals).toHaveAttribute('aria-checked', 'true'));

    fireEvent.click(approvals);
    expect(fake.api.changeNotices).toHaveBeenCalledWith([]);
    expect(approvals).toHaveAttribute('aria-checked', 'false');
    await act(async () => refuse(new Error('offline')));
    expect(approvals).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByRole('alert')).toHaveTextContent('Could not save that.');
  });

  it('without email the switches are off and disabled, and the page says nothing is mailed', async () => {
    fake.api.notices = vi.fn(async () => ({ email: ['approvals'], email_to: 'a@b.c', email_confirmed: true, sends_email: false }));
    render(<NotificationsPage />);
    await screen.findByText('This server sends no email, so nothing is mailed.');
    const approvals = screen.getByRole('switch', { name: 'Approvals by email' });
    expect(approvals).toBeDisabled();
    expect(approvals).toHaveAttribute('aria-checked', 'false');
  });

  it('the computer switch is kept in this browser', async () => {
    fake.api.notices = vi.fn(async () => ({ email: [], email_to: 'a@b.c', email_confirmed: true, sends_email: true }));
    render(<NotificationsPage />);
    fireEvent.click(await screen.findByRole('switch', { name: 'Reviews on this computer' }));
    expect(JSON.parse(localStorage.getItem('dovrel.computer-notices')!)).toEqual({
      kinds: ['approvals', 'secrets', 'questions', 'mentions', 'direct', 'ready'],
      background: true,
    });
    fireEvent.click(screen.getByRole('switch', { name: 'Also while I am looking at the app' }));
    expect(JSON.parse(localStorage.getItem('dovrel.computer-notices')!).background).toBe(false);
  });
});

describe('profile', () => {
  it.each([
    [new ServerError('Names cannot hold that.', 'bad_request', 400), 'Names cannot hold that.'],
    [new Error('boom'), 'Your name was not saved.'],
  ])('a failed rename shows %s in the banner', async (error, text) => {
    fake.api.changeProfile = vi.fn(async () => {
      throw error;
    });
    render(<ProfilePage />);
    const name = screen.getByLabelText('Name');
    fireEvent.change(name, { target: { value: 'Ada King' } });
    fireEvent.blur(name);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(fake.session.refresh).not.toHaveBeenCalled();
  });

  it('an unchanged name (blanks aside) sends nothing', () => {
    fake.api.changeProfile = vi.fn();
    render(<ProfilePage />);
    const name = screen.getByLabelText('Name');
    fireEvent.change(name, { target: { value: '  Ada Lovelace ' } });
    fireEvent.blur(name);
    expect(fake.api.changeProfile).not.toHaveBeenCalled();
    expect(name).toHaveValue('Ada Lovelace');
  });

  it.each([
    [{ email_waiting: { email: 'ada@new.test' } }, 'Waiting for ada@new.test to be confirmed.', 'sendChangeLinkAgain'],
    [{ email_confirmed: false }, 'ada@example.com is not confirmed yet. Invites to it wait for the link.', 'sendConfirmLink'],
  ])('%j offers to send again', async (fields, text, method) => {
    fake.session.me = me(fields);
    let fail: (e: unknown) => void = () => {};
    fake.api[method] = vi.fn(() => new Promise((_, reject) => (fail = reject)));
    render(<ProfilePage />);
    expect(screen.getByText(text)).toBeInTheDocument();
    const again = screen.getByRole('button', { name: 'Send again' });
    fireEvent.click(again);
    expect(again).toBeDisabled();
    await act(async () => fail(new Error('x')));
    expect(screen.getByText('It was not sent.')).toBeInTheDocument();
  });

  it('a first password: no age, "Set a password", and the provider hint', () => {
    fake.session.me = me({ sends_email: false, has_password: false });
    render(<ProfilePage />);
    expect(screen.getByRole('button', { name: 'Set a password' })).toBeInTheDocument();
    expect(screen.getByText('None yet. You sign in with the provider you made the account with.')).toBeInTheDocument();
    expect(screen.queryByText(/^Set (today|yesterday|on |\d)/)).toBeNull();
  });
});

describe('read failures', () => {
  it.each([
    ['passkeys', () => <PasskeysPage />, 'Could not read your passkeys.'],
    ['apiTokens', () => <ApiPage />, 'Could not read your tokens.'],
    ['notices', () => <NotificationsPage />, 'Could not read your notifications.'],
  ])('%s failing shows the fallback banner', async (method, page, text) => {
    fake.api[method] = vi.fn(async () => {
      throw new Error('x');
    });
    render(page());
    expect(await screen.findByText(text)).toBeInTheDocument();
  });
});
