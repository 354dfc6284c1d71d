// Adds a passkey: prove the person (an emailed code, or the password), then the browser makes it.
import { useState, type FormEvent } from 'react';
import { ArrowRight, Fingerprint } from 'lucide-react';
import { Dialog } from '../ui/Dialog.tsx';
import { PasswordField } from '../signin/PasswordField.tsx';
import { useSession } from '../signin/session-context.ts';
import { actionCard, dialogDescription, dialogTitle, submitLabel } from './action-card.ts';
import type { PasskeyAction } from './ceremony.ts';
import { EmailCodeField } from './EmailCodeField.tsx';
import { passkeyFailure, registerPasskey } from './webauthn.ts';

export const NOT_ADDED = 'The passkey could not be added.';

interface AddPasskeyDialogProps {
  /** The action waiting on the new passkey, or nothing when added from Settings. */
  action?: PasskeyAction | null;
  /** Called with the new passkey once added, or with nothing when the dialog is closed. */
  onClose: (added?: { id: string }) => void;
}

export function AddPasskeyDialog({ action = null, onClose }: AddPasskeyDialogProps) {
  const session = useSession();
  const byEmail = session.me?.sends_email ?? false;
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const card = actionCard(action);
  const ready = byEmail ? code.length === 6 : password !== '';

  const submit = async (e?: FormEvent) => {
    e?.preventDefault();
    if (busy || !ready) return;
    setBusy(true);
    setError(null);
    try {
      const added = await registerPasskey(byEmail ? { password: '', code } : { password });
      onClose(added);
    } catch (err) {
      setError(passkeyFailure(err, NOT_ADDED));
      setBusy(false);
    }
  };

  return (
    <Dialog
      title={dialogTitle(action)}
      description={dialogDescription(action)}
      onClose={() => onClose()}
      footer={
        <>
          <button type="button" className="btn" onClick={() => onClose()}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={!ready || busy} aria-busy={busy} onClick={() => void submit()}>
            {busy && <span className="si-spin" aria-hidden />}
            {submitLabel(action)}
          </button>
        </>
      }
    >
      <form className="pk-steps" onSubmit={submit} noValidate>
        <div className="pk-step">
          <span className="pk-num" aria-hidden>
            1
          </span>
          {byEmail ? (
            <EmailCodeField value={code} onChange={setCode} label={<StepLabel n={1} text="Code from the email" />} />
          ) : (
            <PasswordField
              label={<StepLabel n={1} text="Your password" />}
              value={password}
              onChange={setPassword}
              hint="Asked so a stolen sign-in cannot add a passkey."
              autoFocus
            />
          )}
        </div>
        <div className="pk-step">
          <span className="pk-num" aria-hidden>
            2
          </span>
          <span className="pk-step-text">
            <Fingerprint size={14} aria-hidden /> Your browser asks for your fingerprint, face or PIN
          </span>
        </div>
        {card && (
          <div className="pk-card">
            <ArrowRight size={15} aria-hidden />
            <div>
              <div className="pk-card-title">{card.title}</div>
              <div className="pk-card-line">{card.line}</div>
            </div>
          </div>
        )}
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
        <button type="submit" hidden tabIndex={-1} aria-hidden />
      </form>
    </Dialog>
  );
}

// The number is drawn beside the field; it stays in the label for assistive technology.
function StepLabel({ n, text }: { n: number; text: string }) {
  return (
    <>
      <span className="si-sr">{n} </span>
      {text}
    </>
  );
}
