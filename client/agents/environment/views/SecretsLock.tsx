// The Secrets page's Prod lock: which Prod secrets are locked, changed by an admin (with a passkey when it loosens).
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Section } from '../../../core/account/PageHead.tsx';
import { usePasskeyConfirm } from '../../../core/passkeys/index.ts';
import { passkeyFailure } from '../../../core/passkeys/webauthn.ts';
import { notice } from '../../../core/ui/notice.ts';
import { lockChoices, loosens, type ProdLock, type Secret } from '../model/secrets.ts';
import { PROD_TIP } from './secrets-common.tsx';

export function LockSection({ projectId, secrets, lock, admin }: { projectId: string; secrets: Secret[]; lock: ProdLock; admin: boolean }) {
  const { confirm, dialog } = usePasskeyConfirm();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const choose = async (to: ProdLock) => {
    if (to === lock || busy) return;
    setError(null);
    setBusy(true);
    try {
      let passkey = null;
      if (loosens(lock, to)) {
        passkey = await confirm({ type: 'lock', project_id: projectId, lock: to });
        if (!passkey) return;
      }
      await api.setProdLock(projectId, to, passkey);
      notice({ title: to === 'off' ? 'Prod is no longer locked' : 'Prod\u2019s lock changed' });
    } catch (e) {
      setError(passkeyFailure(e, 'Could not change the lock.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Section title="Lock Prod secrets" about="A locked secret is opened for one session only after a workspace admin approves with a passkey.">
      <p className="muted sec-who">{admin ? 'changing it needs your passkey' : 'only an admin changes it'}</p>
      <div className="sec-lock" role="radiogroup" aria-label="Lock Prod secrets">
        {lockChoices(secrets).map((c) => (
          <button
            key={c.value}
            type="button"
            role="radio"
            aria-checked={lock === c.value}
            className={`sec-lock-choice${lock === c.value ? ' on' : ''}`}
            disabled={!admin || busy}
            title={admin ? undefined : PROD_TIP}
            onClick={() => void choose(c.value)}
          >
            <strong>{c.label}</strong>
            <span className="muted">{c.note}</span>
          </button>
        ))}
      </div>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      {dialog}
    </Section>
  );
}
