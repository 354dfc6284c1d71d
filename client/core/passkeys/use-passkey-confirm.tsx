// Approving with a passkey: ask the account's passkey; with none yet, offer to add one first.
import { useCallback, useRef, useState, type ReactNode } from 'react';
import { AddPasskeyDialog } from './AddPasskeyDialog.tsx';
import type { Assertion, PasskeyAction } from './ceremony.ts';
import { DID_NOT_ANSWER, NO_WEBAUTHN, PasskeyError } from './errors.ts';
import { ServerError } from '../http/server-error.ts';
import { assertPasskey, webAuthnAvailable } from './webauthn.ts';

interface Waiting {
  action: PasskeyAction;
  resolve: (assertion: Assertion | null) => void;
  reject: (error: Error) => void;
}

export interface PasskeyConfirm {
  /** An assertion for the action, or nothing when the person closed the add-passkey dialog. */
  confirm: (action: PasskeyAction) => Promise<Assertion | null>;
  /** Place this in the view: the add-passkey dialog while one is needed. */
  dialog: ReactNode;
}

export function usePasskeyConfirm(): PasskeyConfirm {
  const [waiting, setWaiting] = useState<Waiting | null>(null);
  const waitingRef = useRef<Waiting | null>(null);

  const confirm = useCallback(async (action: PasskeyAction): Promise<Assertion | null> => {
    if (!webAuthnAvailable()) throw new PasskeyError(NO_WEBAUTHN);
    const assertion = await assertPasskey(action);
    if (assertion) return assertion;
    return new Promise<Assertion | null>((resolve, reject) => {
      const next = { action, resolve, reject };
      waitingRef.current = next;
      setWaiting(next);
    });
  }, []);

  const close = useCallback((added?: { id: string }) => {
    const current = waitingRef.current;
    waitingRef.current = null;
    setWaiting(null);
    if (!current) return;
    if (!added) {
      current.resolve(null);
      return;
    }
    assertPasskey(current.action).then(
      (assertion) => (assertion ? current.resolve(assertion) : current.reject(new PasskeyError(DID_NOT_ANSWER))),
      (error: unknown) =>
        current.reject(error instanceof ServerError || error instanceof PasskeyError ? error : new PasskeyError(DID_NOT_ANSWER)),
    );
  }, []);

  const dialog = waiting ? <AddPasskeyDialog action={waiting.action} onClose={close} /> : null;
  return { confirm, dialog };
}
