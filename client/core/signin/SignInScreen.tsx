// The sign-in screen: every step of getting a token, in one card under the full-page title bar.
import { useEffect, type FormEvent } from 'react';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { Logo } from '../../desktop/Logo.tsx';
import { shellFlag } from '../../desktop/window-controls.ts';
import { EmailStep, PasswordStep, SignUpStep, SpentStep } from './EntrySteps.tsx';
import { ConfirmedStep, DownLine, InviteSpentStep, InviteStep, OpeningStep, SentStep } from './LinkSteps.tsx';
import { hostLabel } from './steps.ts';
import { useSignInFlow, type SignInFlow } from './use-sign-in-flow.ts';

function StepBody({ flow }: { flow: SignInFlow }) {
  switch (flow.step) {
    case 'email':
      return <EmailStep flow={flow} />;
    case 'password':
      return <PasswordStep flow={flow} />;
    case 'sent':
      return <SentStep flow={flow} />;
    case 'opening':
      return <OpeningStep flow={flow} />;
    case 'spent':
      return <SpentStep flow={flow} />;
    case 'invite-spent':
      return <InviteSpentStep flow={flow} />;
    case 'sign-up':
      return <SignUpStep flow={flow} />;
    case 'invite':
      return <InviteStep flow={flow} />;
    case 'confirmed':
      return <ConfirmedStep flow={flow} />;
  }
}

// The sign-in screen's outer element is a deep drag region, so the whole backdrop moves the window.
export function FullPage({ children, title, auth = false }: { children: React.ReactNode; title: string; auth?: boolean }) {
  useEffect(() => {
    if (!shellFlag) document.title = `${title} · Dovrel Dore`;
  }, [title]);
  return (
    <div className={auth ? 'si-page auth' : 'si-page'} data-drag-region={auth ? 'deep' : undefined}>
      <TitleBar />
      <main className="si-main">{children}</main>
    </div>
  );
}

export function SignInScreen() {
  const flow = useSignInFlow();
  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void flow.submit();
  };
  return (
    <FullPage title="Sign in" auth>
      <div className="si-mark">
        <Logo size={28} />
        <span>Dovrel Dore</span>
      </div>
      <form className={`si-card si-${flow.step}`} onSubmit={onSubmit} noValidate aria-busy={flow.busy}>
        <StepBody flow={flow} />
        <DownLine flow={flow} />
      </form>
      <footer className="si-foot">
        <span>{hostLabel(flow.address, location.origin)}</span>
        {shellFlag && flow.check.state === 'ok' && <span>Dovrel Dore {flow.check.version}</span>}
      </footer>
    </FullPage>
  );
}
