// A code mailed to the account, asked for when the field first shows; proves the person before a
// protected change (a new passkey, a new email).
import { useEffect, useId, useRef, useState } from 'react';
import { api } from '../api/catalogue.ts';
import { ServerError } from '../http/server-error.ts';
import { useSession } from '../signin/session-context.ts';
import { codeDigits } from '../signin/code-digits.ts';

interface EmailCodeFieldProps {
  value: string;
  onChange: (code: string) => void;
  /** The field's label; the add-passkey dialog puts its step number in front. */
  label?: React.ReactNode;
  email?: string;
}

type Sending = 'first' | 'sent' | 'again' | 'sent-again';

export function EmailCodeField({ value, onChange, label = 'Code from the email', email }: EmailCodeFieldProps) {
  const id = useId();
  const session = useSession();
  const address = email ?? session.me?.user.email ?? '';
  const [sending, setSending] = useState<Sending>('first');
  const [error, setError] = useState<string | null>(null);
  const asked = useRef(false);

  const send = (again: boolean) => {
    setSending(again ? 'again' : 'first');
    setError(null);
    api.sendConfirmCode().then(
      () => setSending(again ? 'sent-again' : 'sent'),
      (err: unknown) => {
        setSending(again ? 'sent-again' : 'sent');
        setError(err instanceof ServerError && err.message ? err.message : 'The code was not sent.');
      },
    );
  };

  useEffect(() => {
    if (asked.current) return;
    asked.current = true;
    send(false);
  }, []);

  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <div className="pk-code">
        <input
          id={id}
          className="inp"
          value={value}
          inputMode="numeric"
          autoComplete="one-time-code"
          placeholder="6 digits"
          spellCheck={false}
          onChange={(e) => onChange(codeDigits(e.target.value))}
        />
        <button
          type="button"
          className="btn sm ghost"
          disabled={sending === 'first' || sending === 'again'}
          onClick={() => send(true)}
        >
          {sending === 'sent-again' ? 'Sent again' : 'Send again'}
        </button>
      </div>
      {error ? (
        <span className="err" role="alert">
          {error}
        </span>
      ) : (
        <span className="hint">
          {sending === 'first'
            ? `Sending a code to ${address}.`
            : `We sent a code to ${address}. Asked so a sign-in left open cannot do this.`}
        </span>
      )}
    </div>
  );
}
