import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ServerError } from '../http/server-error.ts';
import { PhoneApprovePage } from './PhoneApprovePage.tsx';

const calls = vi.hoisted(() => ({
  redeemHandoff: vi.fn(),
  me: vi.fn(),
  inbox: vi.fn(),
  signOut: vi.fn(),
  approveSecrets: vi.fn(),
  passkeyOptions: vi.fn(),
}));
vi.mock('../api/catalogue.ts', () => ({ api: calls }));
const http = vi.hoisted(() => ({ setTokenOverride: vi.fn() }));
vi.mock('../http/request.ts', () => http);

const buf = (...v: number[]) => new Uint8Array(v).buffer;
const credentials = { create: vi.fn(), get: vi.fn() };
const ask = (fields: Record<string, unknown> = {}, may_approve = true) => ({
  secrets: [
    {
      request: { id: 'sr_9', state: 'asking', owner: { display_name: 'Mira Holt' }, command: 'npm run deploy', every: true, names: [], ...fields },
      project: { name: 'Storefront' },
      may_approve,
    },
  ],
});
const options = (credentialIds: string[]) => ({
  challenge_id: 'ch',
  challenge: 'AQID',
  rp_id: 'localhost',
  credentials: credentialIds,
  timeout_ms: 60000,
});
const assign = vi.hoisted(() => vi.fn());
vi.mock('./go-back.ts', () => ({ goBack: assign }));

function open(hash: string) {
  history.replaceState(null, '', `/phone/approve${hash}`);
  render(<PhoneApprovePage />);
}

beforeEach(() => {
  vi.stubGlobal('PublicKeyCredential', function PublicKeyCredential() {});
  vi.stubGlobal('matchMedia', () => ({ matches: true, addEventListener: () => {}, removeEventListener: () => {} }));
  Object.defineProperty(navigator, 'credentials', { value: credentials, configurable: true });
  calls.redeemHandoff.mockResolvedValue({ token: 'phone-token' });
  calls.me.mockResolvedValue({ user: { id: 'u' }, workspaces: [{ id: 'w1' }, { id: 'w2' }] });
  calls.inbox.mockImplementation(async (id: string) => (id === 'w2' ? ask() : { secrets: [] }));
  calls.signOut.mockResolvedValue(undefined);
  calls.approveSecrets.mockResolvedValue(undefined);
  calls.passkeyOptions.mockResolvedValue(options(['Cgs']));
  credentials.get.mockResolvedValue({ rawId: buf(10, 11), response: { clientDataJSON: buf(1), authenticatorData: buf(2), signature: buf(3) } });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.clearAllMocks();
});

describe('the phone approval page', () => {
  it('approves with the passkey, ends its sign-in and goes back to the app', async () => {
    open('#code=c1&request=sr_9&back=dovrelwork%3A%2F%2Finbox');
    expect(await screen.findByText('Approved. Going back to the app.')).toBeInTheDocument();
    expect(screen.getByText('For Mira’s session in Storefront, as you saw in the app.')).toBeInTheDocument();
    expect(screen.getByText('Every locked secret')).toBeInTheDocument();
    expect(screen.getByText('This session, an hour after last use')).toBeInTheDocument();
    expect(http.setTokenOverride.mock.calls).toEqual([['phone-token'], [null]]);
    expect(calls.passkeyOptions).toHaveBeenCalledWith({ type: 'approve', request_id: 'sr_9' });
    expect(calls.approveSecrets).toHaveBeenCalledWith('sr_9', expect.objectContaining({ challenge_id: 'ch', credential_id: 'Cgs' }));
    expect(calls.signOut).toHaveBeenCalledTimes(1);
    expect(assign).toHaveBeenCalledWith('dovrelwork://inbox?approved=sr_9');
    expect(location.hash).toBe('');
  });

  it.each([
    ['an ask someone else must approve', ask({}, false), 'Only an admin can approve Prod secrets.'],
    ['an ask already answered', ask({ state: 'approved' }), 'This ask is no longer waiting.'],
    ['no ask with that id', { secrets: [] }, 'This ask is no longer waiting.'],
  ])('stops on %s, ending its sign-in', async (_name, answer, words) => {
    calls.inbox.mockResolvedValue(answer);
    open('#code=c1&request=sr_9');
    expect(await screen.findByRole('alert')).toHaveTextContent(words);
    expect(calls.signOut).toHaveBeenCalledTimes(1);
    expect(http.setTokenOverride).toHaveBeenLastCalledWith(null);
    expect(calls.approveSecrets).not.toHaveBeenCalled();
  });

  it('shows a spent code as the server says it', async () => {
    calls.redeemHandoff.mockRejectedValue(new ServerError('This code no longer works. Press Approve in the app again.', 'handoff_spent', 400));
    open('#code=c1&request=sr_9');
    expect(await screen.findByRole('alert')).toHaveTextContent('This code no longer works. Press Approve in the app again.');
  });

  it('without a passkey says where to add one, and tries again on request', async () => {
    calls.passkeyOptions.mockResolvedValueOnce(options([]));
    open('#code=c1&request=sr_9&back=https%3A%2F%2Fexample.com');
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'This account has no passkey for this server yet. Add one in Settings, Passkeys on a computer.',
    );
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(await screen.findByText('Approved. Going back to the app.')).toBeInTheDocument();
    expect(assign).not.toHaveBeenCalled();
  });

  it('asks the person to start from the app without a code', async () => {
    open('');
    expect(await screen.findByRole('alert')).toHaveTextContent('This page opens from the app. Go back to the app and press Approve again.');
    expect(calls.redeemHandoff).not.toHaveBeenCalled();
  });
});
