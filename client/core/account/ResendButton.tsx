import { useState } from 'react';
import { messageOf } from './use-load';

/** "Send again", disabled while sending, then "Sent again" or the failure's message. */
export function ResendButton({ send }: { send: () => Promise<unknown> }) {
  const [state, setState] = useState<'idle' | 'sending' | 'sent'>('idle');
  const [error, setError] = useState<string | null>(null);
  const press = () => {
    setState('sending');
    setError(null);
    send().then(
      () => setState('sent'),
      (err: unknown) => {
        setState('idle');
        setError(messageOf(err, 'It was not sent.'));
      },
    );
  };
  return (
    <span className="resend">
      <button type="button" className="btn sm ghost" disabled={state === 'sending'} onClick={press}>
        {state === 'sent' ? 'Sent again' : 'Send again'}
      </button>
      {error && (
        <span className="err" role="alert">
          {error}
        </span>
      )}
    </span>
  );
}
