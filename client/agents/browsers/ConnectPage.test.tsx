import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ServerError } from '../../core/http/server-error.ts';
import { ConnectPage } from './ConnectPage.tsx';

const calls = vi.hoisted(() => ({ browserRequest: vi.fn(), approveBrowser: vi.fn() }));
vi.mock('../../core/api/catalogue.ts', () => ({ api: calls }));
vi.mock('../../desktop/TitleBar.tsx', () => ({ TitleBar: () => null }));
const route = vi.hoisted(() => ({ current: { name: 'connect', code: 'key-1' } as Record<string, string> }));
vi.mock('../../core/routes/use-route.ts', () => ({ useRoute: () => route.current }));

const me = { user: { id: 'u1', display_name: 'Robin Park' }, workspaces: [{ id: 'w1', name: 'Northwind' }] } as never;

beforeEach(() => {
  calls.browserRequest.mockResolvedValue({ id: 'br_1', code: '4821', name: 'Chromium at home' });
  calls.approveBrowser.mockResolvedValue({ name: 'Chromium at home' });
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

it('shows the request and connects only on Connect, with the request id and code', async () => {
  render(<ConnectPage me={me} workspace={null} projects={null} />);
  expect(screen.getByText('Reading the request')).toBeTruthy();
  expect(await screen.findByText('4821')).toBeTruthy();
  expect(calls.browserRequest).toHaveBeenCalledWith('key-1');
  expect(screen.getByText('Robin Park, in the Northwind workspace')).toBeTruthy();
  expect(calls.approveBrowser).not.toHaveBeenCalled();
  await userEvent.click(screen.getByRole('button', { name: 'Connect' }));
  expect(calls.approveBrowser).toHaveBeenCalledWith('br_1', '4821');
  expect(await screen.findByText('Chromium at home is connected. You can close this tab and go back to the panel.')).toBeTruthy();
});

it('sends nothing when cancelled', async () => {
  render(<ConnectPage me={me} workspace={null} projects={null} />);
  await userEvent.click(await screen.findByRole('button', { name: 'Cancel' }));
  expect(screen.getByText('Nothing was connected. You can close this tab.')).toBeTruthy();
  expect(calls.approveBrowser).not.toHaveBeenCalled();
});

it('says the request ran out, with no Connect button, and keeps the server’s refusal for another try', async () => {
  calls.browserRequest.mockRejectedValueOnce(new ServerError('This request ran out or was already used.', 'not_found', 404));
  render(<ConnectPage me={me} workspace={null} projects={null} />);
  expect(await screen.findByText("This request ran out or was already used. Press Connect in the extension's panel again.")).toBeTruthy();
  expect(screen.queryByRole('button', { name: 'Connect' })).toBeNull();
  cleanup();

  calls.approveBrowser.mockRejectedValueOnce(new ServerError('The code is not the one this request shows.', 'wrong_code', 409)).mockRejectedValueOnce(new Error('offline'));
  render(<ConnectPage me={me} workspace={null} projects={null} />);
  await userEvent.click(await screen.findByRole('button', { name: 'Connect' }));
  expect(await screen.findByText('The code is not the one this request shows.')).toBeTruthy();
  await userEvent.click(screen.getByRole('button', { name: 'Connect' }));
  expect(await screen.findByText('The browser was not connected.')).toBeTruthy();
});
