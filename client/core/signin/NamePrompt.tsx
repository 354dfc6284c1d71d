// After a new account: ask once what to call the person.
import { useId, useState, type FormEvent } from 'react';
import { Logo } from '../../desktop/Logo.tsx';
import { api } from '../api/catalogue.ts';
import { replaceAddress } from './address.ts';
import { setAskName } from './after-sign-in.ts';
import { useSession } from './session-context.ts';
import { FullPage } from './SignInScreen.tsx';
import { messageOf } from './steps.ts';

export function NamePrompt() {
  const session = useSession();
  const id = useId();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const onSubmit = async (e: FormEvent) => {
    e.preventDefault();
    const display_name = name.trim();
    if (busy || display_name === '') return;
    setBusy(true);
    setError(null);
    try {
      await api.changeProfile(display_name);
      setAskName(false);
      await session.refresh();
      replaceAddress('/');
    } catch (err) {
      setError(messageOf(err));
      setBusy(false);
    }
  };

  return (
    <FullPage title="Your name">
      <div className="si-mark">
        <Logo size={28} />
        <span>Dovrel Dore</span>
      </div>
      <form className="si-card" onSubmit={onSubmit} noValidate>
        <h1>What should we call you?</h1>
        <p className="si-lead">Your name goes on your messages, tasks and sessions. You can change it later in Profile.</p>
        <div className="field">
          <label htmlFor={id}>Your name</label>
          <input
            id={id}
            className="inp"
            value={name}
            maxLength={80}
            autoComplete="name"
            autoFocus
            onChange={(e) => setName(e.target.value)}
          />
        </div>
        {error && (
          <p className="err si-err" role="alert">
            {error}
          </p>
        )}
        <button type="submit" className="btn pri wide lg" disabled={busy || name.trim() === ''} aria-busy={busy}>
          {busy && <span className="si-spin" aria-hidden />}
          Continue
        </button>
      </form>
    </FullPage>
  );
}
