// Approving a secret request with a passkey: the browser's assertion goes to approveSecrets. With no
// passkey on the account yet, "Add a passkey first" comes before it; closing that cancels silently.
import { useCallback, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { usePasskeyConfirm } from '../../../core/passkeys/index.ts';
import { passkeyFailure } from '../../../core/passkeys/webauthn.ts';

export const PASSKEY_SILENT = 'The passkey did not answer.';

export function useApproveSecrets() {
  const { confirm, dialog } = usePasskeyConfirm();
  const [asking, setAsking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const approve = useCallback(
    async (requestId: string): Promise<boolean> => {
      setError(null);
      setAsking(true);
      try {
        const assertion = await confirm({ type: 'approve', request_id: requestId });
        if (!assertion) return false;
        await api.approveSecrets(requestId, assertion);
        return true;
      } catch (e) {
        setError(passkeyFailure(e, PASSKEY_SILENT));
        return false;
      } finally {
        setAsking(false);
      }
    },
    [confirm],
  );
  return { approve, asking, error, setError, dialog };
}
