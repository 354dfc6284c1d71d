import { useId, useState, type FormEvent } from 'react';
import { api } from '../api/catalogue.ts';
import { EmailCodeField } from '../passkeys';
import { notice } from '../ui/notice.ts';
import { Dialog } from '../ui/Dialog';
import { NEW_PASSWORD_LENGTH } from '../signin/steps.ts';
import { PasswordInput } from './PasswordInput';
import type { AccountMe } from './records.ts';
import { linkedProviderNames, passwordSetDetail } from './sign-in-texts.ts';
import { messageOf } from './use-load.ts';

interface DialogProps {
  me: AccountMe;
  refresh: () => Promise<unknown>;
  onClose: () => void;
}

function Card({ title, children }: { title: string; children: string }) {
  return (
    <div className="acct-card">
      <div className="acct-card-title">{title}</div>
      <p>{children}</p>
    </div>
  );
}

function useSubmit(run: () => Promise<void>, fallback: string) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    run().then(
      () => setBusy(false),
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, fallback));
      },
    );
  };
  return { busy, error, submit };
}

export function ChangeEmailDialog({ me, refresh, onClose }: DialogProps) {
  const current = me.user.email ?? '';
  const emailId = useId();
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const { busy, error, submit } = useSubmit(async () => {
    const address = email.trim();
    await api.changeEmail(address, '', code);
    await refresh();
    onClose();
    notice({ title: 'We sent a link to ' + address, detail: 'Your email changes when you open it. Until then you sign in as before.' });
  }, 'The link was not sent.');
  const ready = email.trim() !== '' && /^\d{6}$/.test(code);
  return (
    <Dialog
      title="Change your email"
      description={`We send a link to the new address. Your email stays ${current} until you open it.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form={emailId + 'f'} className="btn pri" disabled={!ready || busy}>
            Send the link
          </button>
        </>
      }
    >
      <form id={emailId + 'f'} className="acct-form" onSubmit={(e) => (ready ? submit(e) : e.preventDefault())}>
        <div className="field">
          <label htmlFor={emailId}>New email</label>
          <input
            id={emailId}
            className="inp"
            type="email"
            autoComplete="email"
            value={email}
            data-autofocus
            onChange={(e) => setEmail(e.target.value)}
          />
        </div>
        <EmailCodeField value={code} onChange={setCode} />
        <Card title="When you open the link">
          {`You sign in with the new address. We tell ${current} that it changed. Invites to the new address join you.`}
        </Card>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

export function PasswordDialog({ me, refresh, onClose }: DialogProps) {
  const first = !me.has_password;
  const formId = useId();
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const { busy, error, submit } = useSubmit(
    async () => {
      await api.changePassword(first ? '' : current, next);
      await refresh();
      onClose();
      if (first) notice({ title: 'Your password is set', detail: passwordSetDetail(me) });
      else notice({ title: 'Your password is changed', detail: 'You stay signed in here. Every other sign-in has ended.' });
    },
    first ? 'Your password was not set.' : 'Your password was not changed.',
  );
  const ready = next.length >= NEW_PASSWORD_LENGTH && (first || current !== '');
  return (
    <Dialog
      title={first ? 'Set a password' : 'Change your password'}
      description={first ? undefined : 'A new one signs you out on every other device. This one stays signed in.'}
      onClose={onClose}
      size="sm"
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form={formId} className="btn pri" disabled={!ready || busy}>
            {first ? 'Set the password' : 'Change password'}
          </button>
        </>
      }
    >
      <form id={formId} className="acct-form" onSubmit={(e) => (ready ? submit(e) : e.preventDefault())}>
        {!first && (
          <div className="field">
            <label htmlFor={formId + 'c'}>Current password</label>
            <PasswordInput id={formId + 'c'} value={current} onChange={setCurrent} autoComplete="current-password" autoFocus />
          </div>
        )}
        <div className="field">
          <label htmlFor={formId + 'n'}>New password</label>
          <PasswordInput id={formId + 'n'} value={next} onChange={setNext} autoComplete="new-password" rule autoFocus={first} />
        </div>
        {first && (
          <Card title={(linkedProviderNames(me) || 'Your provider') + ' keeps working'}>
            You can sign in with either. This device stays signed in, and so do your other sign-ins.
          </Card>
        )}
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}
