// The steps that start a sign-in: email, password, sign-up and a spent link.
import { Mail } from 'lucide-react';
import { EmailField, NameField } from './EmailField.tsx';
import { OAuthButtons } from './OAuthButtons.tsx';
import { PasswordField } from './PasswordField.tsx';
import { canSubmit, hostLabel } from './steps.ts';
import type { SignInFlow } from './use-sign-in-flow.ts';

export function SubmitButton({ flow, label }: { flow: SignInFlow; label: string }) {
  const ready = flow.check.state === 'ok' && canSubmit(flow.step, flow.form, flow.sendsEmail);
  return (
    <button type="submit" className="btn pri wide lg" disabled={!ready || flow.busy} aria-busy={flow.busy}>
      {flow.busy && <span className="si-spin" aria-hidden />}
      {label}
    </button>
  );
}

export function ErrorLine({ flow }: { flow: SignInFlow }) {
  return flow.form.error ? (
    <p className="err si-err" role="alert">
      {flow.form.error}
    </p>
  ) : null;
}

function Providers({ flow }: { flow: SignInFlow }) {
  const providers = flow.check.state === 'ok' ? flow.check.providers : [];
  return <OAuthButtons providers={providers} disabled={flow.busy} onStart={flow.clearError} />;
}

export function EmailStep({ flow }: { flow: SignInFlow }) {
  const open = flow.check.state === 'ok' && flow.check.signUpOpen;
  return (
    <>
      <h1>{open ? 'Sign in, or make an account.' : 'Sign in to your workspace.'}</h1>
      <p className="si-lead">
        {flow.sendsEmail ? 'We email you a link. There is no password to remember.' : 'Your email first, then your password.'}
      </p>
      <EmailField value={flow.form.email} onChange={(email) => flow.edit({ email })} autoFocus />
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label="Continue with email" />
      <Providers flow={flow} />
      {flow.check.state === 'ok' &&
        (flow.sendsEmail ? (
          open && (
            <p className="si-aside">
              New here? <span className="muted">The same link makes your account.</span>
            </p>
          )
        ) : (
          <>
            {open && (
              <p className="si-aside">
                New here?{' '}
                <button type="button" className="si-link" onClick={() => flow.go('sign-up')}>
                  Create an account
                </button>
              </p>
            )}
            <p className="si-note">
              <Mail size={13} aria-hidden />
              This server sends no email, so it signs in with a password. Its admin can set up email to use links instead.
            </p>
          </>
        ))}
    </>
  );
}

export function PasswordStep({ flow }: { flow: SignInFlow }) {
  return (
    <>
      <h1>Sign in to your workspace</h1>
      <p className="si-who">
        <span>{flow.form.email}</span>
        <button type="button" className="si-link" onClick={() => flow.go('email')}>
          Change
        </button>
      </p>
      <PasswordField label="Password" value={flow.form.password} onChange={(password) => flow.edit({ password })} autoFocus />
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label="Sign in" />
    </>
  );
}

export function SignUpStep({ flow }: { flow: SignInFlow }) {
  return (
    <>
      <h1>Create your account on {hostLabel(flow.address, location.origin)}</h1>
      <NameField value={flow.form.name} onChange={(name) => flow.edit({ name })} autoFocus />
      <EmailField
        value={flow.form.email}
        onChange={(email) => flow.edit({ email })}
        hint={flow.sendsEmail ? 'We email it a link to confirm it is yours.' : 'Invited to a team? Use the email you were invited with.'}
      />
      <PasswordField label="Password" value={flow.form.password} onChange={(password) => flow.edit({ password })} isNew />
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label="Create account" />
      <Providers flow={flow} />
      <p className="si-aside">
        Have an account?{' '}
        <button type="button" className="si-link" onClick={() => flow.go('email')}>
          Sign in
        </button>
      </p>
    </>
  );
}

export function SpentStep({ flow }: { flow: SignInFlow }) {
  return (
    <>
      <h1>This link no longer works</h1>
      <p className="si-lead">It was used already, or it ran out. A link works for 15 minutes, once. Ask for a new one.</p>
      <EmailField value={flow.form.email} onChange={(email) => flow.edit({ email })} autoFocus />
      <ErrorLine flow={flow} />
      <SubmitButton flow={flow} label={flow.sendsEmail ? 'Email me a new link' : 'Back to sign in'} />
    </>
  );
}
