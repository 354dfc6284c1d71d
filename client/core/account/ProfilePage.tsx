import { useEffect, useState } from 'react';
import { api } from '../api/catalogue.ts';
import { serverAddress } from '../http/request.ts';
import { notice } from '../ui/notice.ts';
import { PageHead, Section } from './PageHead';
import { ProviderIcon } from './ProviderIcon';
import { ChangeEmailDialog, PasswordDialog } from './ProfileDialogs';
import { waitingEmail, type AccountMe } from './records.ts';
import { ResendButton } from './ResendButton';
import { signInChips } from './sign-in-texts.ts';
import { SignInsTable } from './SignInsTable';
import { passwordAge } from './time-texts.ts';
import { useAccount } from './use-account.ts';
import { messageOf } from './use-load.ts';

export const NAME_MAX = 80;

function NameField({ me, refresh, onError }: { me: AccountMe; refresh: () => Promise<unknown>; onError: (m: string | null) => void }) {
  const saved = me.user.display_name;
  const [name, setName] = useState(saved);
  useEffect(() => setName(saved), [saved]);

  const save = () => {
    const wanted = name.trim();
    if (wanted === '') {
      setName(saved);
      return;
    }
    if (wanted === saved) {
      setName(saved);
      return;
    }
    onError(null);
    api.changeProfile(wanted).then(
      async () => {
        await refresh();
        notice({ title: 'Your name is saved', detail: 'New messages and events carry it. Earlier ones keep the name they were written with.' });
      },
      (err: unknown) => onError(messageOf(err, 'Your name was not saved.')),
    );
  };

  return (
    <div className="field">
      <label htmlFor="acct-name">Name</label>
      <input
        id="acct-name"
        className="inp acct-inp"
        value={name}
        maxLength={NAME_MAX}
        autoComplete="name"
        onChange={(e) => setName(e.target.value)}
        onBlur={save}
        onKeyDown={(e) => {
          if (e.key === 'Enter') e.currentTarget.blur();
        }}
      />
      <p className="hint">On your messages, tasks and sessions.</p>
    </div>
  );
}

function EmailField({ me, onChange }: { me: AccountMe; onChange: () => void }) {
  const email = me.user.email ?? '';
  const waiting = waitingEmail(me);
  return (
    <div className="field">
      <label htmlFor="acct-email">Email</label>
      <div className="acct-line">
        <input id="acct-email" className="inp acct-inp" value={email} readOnly />
        {me.sends_email && (
          <button type="button" className="btn" onClick={onChange}>
            Change email
          </button>
        )}
      </div>
      <p className="hint">
        {me.sends_email
          ? 'A change is confirmed by a link sent to the new address.'
          : 'This server sends no email, so the address is not checked and cannot be changed here.'}
      </p>
      {waiting && (
        <p className="acct-note warn">
          <span>{`Waiting for ${waiting} to be confirmed.`}</span>
          <ResendButton send={() => api.sendChangeLinkAgain()} />
        </p>
      )}
      {!waiting && me.sends_email && !me.email_confirmed && (
        <p className="acct-note warn">
          <span>{`${email} is not confirmed yet. Invites to it wait for the link.`}</span>
          <ResendButton send={() => api.sendConfirmLink()} />
        </p>
      )}
    </div>
  );
}

function PasswordField({ me, onOpen }: { me: AccountMe; onOpen: () => void }) {
  const setAt = me.password_set_at;
  return (
    <div className="field">
      <span className="label">Password</span>
      <div className="acct-line">
        {me.has_password && setAt && <span className="acct-quiet">{'Set ' + passwordAge(setAt)}</span>}
        <button type="button" className="btn" onClick={onOpen}>
          {me.has_password ? 'Change password' : 'Set a password'}
        </button>
      </div>
      <p className="hint">
        {me.has_password
          ? 'A new password ends every other sign-in.'
          : 'None yet. You sign in with the provider you made the account with.'}
      </p>
    </div>
  );
}

function SignsInWith({ me }: { me: AccountMe }) {
  const [offered, setOffered] = useState<string[]>([]);
  useEffect(() => {
    let live = true;
    api.info(serverAddress()).then(
      (info) => live && setOffered(Array.isArray(info.sign_in_with) ? info.sign_in_with : []),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return (
    <ul className="chips" aria-label="Signs in with">
      {signInChips(me, offered).map((chip) => (
        <li key={chip.label} className={`chip${chip.dashed ? ' dashed' : ''}`} data-tip={chip.tip}>
          {chip.provider && <ProviderIcon provider={chip.provider} />}
          {chip.label}
        </li>
      ))}
    </ul>
  );
}

export function ProfilePage() {
  const { me, refresh } = useAccount();
  const [banner, setBanner] = useState<string | null>(null);
  const [dialog, setDialog] = useState<'email' | 'password' | null>(null);
  if (!me) return <PageHead title="Profile" />;
  return (
    <div className="acct-page">
      <PageHead title="Profile" error={banner} />
      <Section title="You">
        <NameField me={me} refresh={refresh} onError={setBanner} />
        <EmailField me={me} onChange={() => setDialog('email')} />
        {!me.sends_email && <PasswordField me={me} onOpen={() => setDialog('password')} />}
      </Section>
      <Section title="Signs in with">
        <SignsInWith me={me} />
      </Section>
      <Section title="Signed in">
        <SignInsTable onError={setBanner} />
      </Section>
      {dialog === 'email' && <ChangeEmailDialog me={me} refresh={refresh} onClose={() => setDialog(null)} />}
      {dialog === 'password' && <PasswordDialog me={me} refresh={refresh} onClose={() => setDialog(null)} />}
    </div>
  );
}
