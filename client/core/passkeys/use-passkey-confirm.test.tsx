import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { SessionContext, type Session } from '../signin/session-context.ts';
import type { Assertion, PasskeyAction } from './ceremony.ts';
import { usePasskeyConfirm } from './use-passkey-confirm.tsx';

const calls = vi.hoisted(() => ({
  passkeyOptions: vi.fn(),
  addPasskey: vi.fn(),
  sendConfirmCode: vi.fn(),
}));
vi.mock('../api/catalogue.ts', () => ({ api: calls }));

const options = (credentials: string[], challenge_id = 'ch_1') => ({
  challenge_id,
  challenge: 'AQID',
  rp_id: 'localhost',
  rp_name: 'Dovrel Dore',
  user_handle: 'BAU',
  user_name: 'ann@x.io',
  user_display_name: 'Ann',
  algorithms: [-7],
  credentials,
  timeout_ms: 60000,
});
const buf = (...v: number[]) => new Uint8Array(v).buffer;
const credentials = { create: vi.fn(), get: vi.fn() };
const APPROVE: PasskeyAction = { type: 'approve', request_id: 'sr_1' };

const session = { status: 'signed-in', me: { user: { id: 'u', display_name: 'Ann', email: 'ann@x.io' }, workspaces: [], sends_email: false } } as unknown as Session;

function Approver({ onReady }: { onReady: (confirm: (a: PasskeyAction) => Promise<Assertion | null>) => void }) {
  const { confirm, dialog } = usePasskeyConfirm();
  useEffect(() => {
    onReady(confirm);
  }, [confirm, onReady]);
  return <>{dialog}</>;
}

function mount() {
  let confirm!: (a: PasskeyAction) => Promise<Assertion | null>;
  render(
    <SessionContext.Provider value={session}>
      <Approver onReady={(c) => (confirm = c)} />
    </SessionContext.Provider>,
  );
  return () => confirm;
}

beforeEach(() => {
  vi.stubGlobal('PublicKeyCredential', function PublicKeyCredential() {});
  Object.defineProperty(navigator, 'credentials', { value: credentials, configurable: true });
  credentials.get.mockResolvedValue({
    rawId: buf(10, 11),
    response: { clientDataJSON: buf(1), authenticatorData: buf(2), signature: buf(3) },
  });
  credentials.create.mockResolvedValue({ rawId: buf(10, 11), response: { clientDataJSON: buf(1), attestationObject: buf(4) } });
  calls.addPasskey.mockResolvedValue({ id: 'pk_1' });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.clearAllMocks();
  localStorage.clear();
});

describe('the passkey confirm', () => {
  it('answers at once with the passkey the account has', async () => {
    calls.passkeyOptions.mockResolvedValue(options(['Cgs']));
    const confirm = mount();
    await expect(confirm()(APPROVE)).resolves.toEqual({
      challenge_id: 'ch_1',
      credential_id: 'Cgs',
      client_data_json: 'AQ',
      authenticator_data: 'Ag',
      signature: 'Aw',
    });
    expect(calls.passkeyOptions).toHaveBeenCalledWith(APPROVE);
    expect(credentials.get.mock.calls[0][0].publicKey.userVerification).toBe('required');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('resolves with nothing when the add-passkey dialog is closed, and asks the browser nothing', async () => {
    calls.passkeyOptions.mockResolvedValue(options([]));
    const confirm = mount();
    let result: Promise<Assertion | null>;
    act(() => {
      result = confirm()(APPROVE);
    });
    const dialog = await screen.findByRole('dialog', { name: 'Add a passkey first' });
    expect(dialog).toHaveTextContent('Then the approval goes on');
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await expect(result!).resolves.toBeNull();
    expect(credentials.create).not.toHaveBeenCalled();
    expect(credentials.get).not.toHaveBeenCalled();
    expect(calls.addPasskey).not.toHaveBeenCalled();
  });

  it('adds a passkey with the password, then answers with it for the same action', async () => {
    calls.passkeyOptions
      .mockResolvedValueOnce(options([]))
      .mockResolvedValueOnce(options([], 'ch_reg'))
      .mockResolvedValueOnce(options(['Cgs'], 'ch_2'));
    const confirm = mount();
    let result: Promise<Assertion | null>;
    act(() => {
      result = confirm()(APPROVE);
    });
    await screen.findByRole('dialog', { name: 'Add a passkey first' });
    const add = screen.getByRole('button', { name: 'Add a passkey and approve' });
    expect(add).toBeDisabled();
    await userEvent.type(screen.getByLabelText('1 Your password'), 'secret-pw');
    await userEvent.click(add);

    await expect(result!).resolves.toMatchObject({ challenge_id: 'ch_2', credential_id: 'Cgs' });
    expect(calls.passkeyOptions.mock.calls.map((c) => c[0])).toEqual([APPROVE, { type: 'register' }, APPROVE]);
    const made = credentials.create.mock.calls[0][0].publicKey;
    expect(made.authenticatorSelection).toEqual({ residentKey: 'preferred', userVerification: 'required' });
    expect(calls.addPasskey).toHaveBeenCalledWith({
      challenge_id: 'ch_reg',
      credential_id: 'Cgs',
      client_data_json: 'AQ',
      attestation_object: 'BA',
      password: 'secret-pw',
      code: '',
    });
    expect(JSON.parse(localStorage.getItem('dovrel.passkeys.here')!)).toEqual(['pk_1']);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('keeps the dialog open with the words of a refused registration', async () => {
    calls.passkeyOptions.mockResolvedValueOnce(options([])).mockResolvedValueOnce(options([], 'ch_reg'));
    credentials.create.mockRejectedValue(Object.assign(new Error('denied'), { name: 'NotAllowedError' }));
    const confirm = mount();
    act(() => {
      void confirm()(APPROVE);
    });
    await screen.findByRole('dialog');
    await userEvent.type(screen.getByLabelText('1 Your password'), 'secret-pw');
    await userEvent.click(screen.getByRole('button', { name: 'Add a passkey and approve' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('The passkey was not used. Try again when you are ready.');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(calls.addPasskey).not.toHaveBeenCalled();
  });

  it('refuses in a browser without passkeys', async () => {
    vi.stubGlobal('PublicKeyCredential', undefined);
    const confirm = mount();
    await expect(confirm()(APPROVE)).rejects.toThrow('This browser cannot use passkeys.');
    expect(calls.passkeyOptions).not.toHaveBeenCalled();
  });
});
