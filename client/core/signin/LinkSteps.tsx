// The steps after the mail: the code, opening a link, invites and the confirmed card.
import { Check, CircleAlert, Clock, Inbox, ShieldCheck } from 'lucide-react';
import { shellFlag } from '../../desktop/window-controls.ts';
import { CodeField } from './CodeField.tsx';
import { EmailField, NameField } from './EmailField.tsx';
import { ErrorLine, SubmitButton } from './EntrySteps.tsx';
import { PasswordField } from './PasswordField.tsx';
import { confirmedButton, confirmedLead, firstName, personName, placeLine } from './after-link.ts';
import { hostLabel } from './steps.ts';
import type { SignInFlow } from './use-sign-in-flow.ts';

function Facts({ items }: { items: string[] }) {
  return (
    <ul className="si-facts">
      {items.map((item, i) => (
        <li key={item}>
          {i === 0 ? <Clock size={13} aria-hidden /> : <Inbox size={13} aria-hidden />}
          <span>{item}</span>
        </li>
      ))}
    </ul>
  );
}

export function SentStep({ flow }: { flow: SignInFlow }) {
  const email = flow.form.email;
  return (
    <>
      <h1>Check your email</h1>
      <p className="si-lead">
        {shellFlag
          ? `We sent a code to ${email}. Type it here. The link in the mail signs in a browser, not this app.`
          : `We sent a link and a code to ${email}. Open the link, or type the code here.`}
      </p>
      <CodeField ref={flow.codeInput} value={flow.form.code} onChange={flow.setCode} autoFocus />
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label={shellFlag ? 'Sign in' : 'Continue'} />
      <p className="si-links">
        <button type="button" className="si-link" disabled={flow.busy || flow.check.state !== 'ok'} onClick={() => void flow.sendAgain()}>
          {flow.form.sentAgain ? 'Sent again' : 'Send again'}
        </button>
        <button type="button" className="si-link" onClick={() => flow.go('email')}>
          Use another email
        </button>
      </p>
      <Facts
        items={[
          'The link and the code work for 15 minutes, once.',
          'Not there in a minute? Look in spam or promotions. You can ask for 3 in 15 minutes.',
        ]}
      />
    </>
  );
}

export function OpeningStep({ flow }: { flow: SignInFlow }) {
  if (flow.openError) {
    return (
      <>
        <h1>That link did not open</h1>
        <p className="err si-err" role="alert">
          {flow.openError}
        </p>
        <button type="button" className="btn wide lg" onClick={() => flow.go('email')}>
          Back to sign in
        </button>
      </>
    );
  }
  const down = flow.check.state === 'down' ? flow.check.message : null;
  return (
    <>
      <h1>Opening your link</h1>
      <p className={down ? 'err si-err' : 'si-lead si-checking'} role={down ? 'alert' : 'status'}>
        {!down && <span className="si-spin" aria-hidden />}
        {down ?? `Checking it with ${hostLabel(flow.address, location.origin)}.`}
      </p>
    </>
  );
}

export function InviteSpentStep({ flow }: { flow: SignInFlow }) {
  return (
    <>
      <h1>This invite no longer works</h1>
      <p className="si-lead">
        It was used already, or whoever sent it withdrew it. Ask them to invite {flow.form.email || 'your address'} again.
      </p>
      <button type="button" className="btn pri wide lg" onClick={() => flow.go('email')}>
        Sign in instead
      </button>
      <ul className="si-facts">
        <li>
          <Inbox size={13} aria-hidden />
          <span>A new invite comes as a new email.</span>
        </li>
        <li>
          <ShieldCheck size={13} aria-hidden />
          <span>Nothing about the workspace shows until you are in it.</span>
        </li>
      </ul>
    </>
  );
}

export function InviteStep({ flow }: { flow: SignInFlow }) {
  const invite = flow.invite;
  const inviter = personName(invite?.invited_by);
  const workspace = invite?.workspace ?? '';
  const project = invite?.project ?? null;
  return (
    <>
      <p className="si-kicker">{inviter} invited you</p>
      <h1>{`Join ${workspace}` + (project ? `, and the project ${project}.` : '.')}</h1>
      <p className="si-lead">
        {project
          ? `You will see ${project}’s tasks, Discuss and record as soon as you are in.`
          : `You will see the projects of ${workspace} open to its people as soon as you are in.`}{' '}
        Your own sessions stay yours.
      </p>
      <NameField value={flow.form.name} onChange={(name) => flow.edit({ name })} autoFocus />
      <EmailField value={flow.form.email} readOnly />
      {!flow.sendsEmail && (
        <PasswordField label="Password" value={flow.form.password} onChange={(password) => flow.edit({ password })} isNew />
      )}
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label="Join with this email" />
      <p className="si-note">
        {`The invite is for ${flow.form.email}. It works once, until ${firstName(inviter)} or an admin withdraws it.`}
      </p>
    </>
  );
}

export function ConfirmedStep({ flow }: { flow: SignInFlow }) {
  const result = flow.confirmed;
  const places = result?.places ?? [];
  const email = result?.user?.email ?? flow.form.email;
  const button = confirmedButton(places);
  const target =
    button.slug && button.key
      ? `/w/${encodeURIComponent(button.slug)}/p/${encodeURIComponent(button.key)}/home`
      : button.slug
        ? `/w/${encodeURIComponent(button.slug)}`
        : '/';
  return (
    <>
      <span className="si-badge" aria-hidden>
        <Check size={18} />
      </span>
      <h1>Your email is confirmed</h1>
      <p className="si-lead">{confirmedLead(email, places)}</p>
      {places.map((place) => (
        <div className="si-place" key={place.workspace_id}>
          <div className="si-place-head">
            <div>
              <div className="si-place-title">You joined {place.workspace}</div>
              <div className="hint">{placeLine(place)}</div>
            </div>
            <span className="pill run">Joined</span>
          </div>
          {place.projects.map((p) => (
            <div className="si-place-project" key={p.id}>
              <div>And its project {p.name}</div>
              <div className="hint">Discuss, Tasks and Dore are open to you</div>
            </div>
          ))}
        </div>
      ))}
      <button type="button" className="btn pri wide lg" onClick={() => void flow.leaveConfirmed(target)}>
        {button.label}
      </button>
    </>
  );
}

export function DownLine({ flow }: { flow: SignInFlow }) {
  if (flow.check.state !== 'down' || flow.step === 'opening') return null;
  return (
    <p className="si-down" role="alert">
      <CircleAlert size={14} aria-hidden />
      <span>{flow.check.message}</span>
    </p>
  );
}
