// The page the browser extension opens to connect a browser: it shows the request's browser and code,
// and connects it only when the person presses Connect.
import { useEffect, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import type { FullScreenProps } from '../../core/frame/place-registry.ts';
import { ServerError } from '../../core/http/server-error.ts';
import { useRoute } from '../../core/routes/use-route.ts';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { ABLE_TO, CANCELLED, GONE, NOT_CONNECTED, READING, readRequest, whoLine, type ConnectStep } from './connect.ts';
import '../../assets/styles/secrets.css';

export function ConnectPage({ me }: FullScreenProps) {
  const route = useRoute();
  const code = route.name === 'connect' ? route.code : '';
  const [step, setStep] = useState<ConnectStep>({ kind: 'reading' });

  useEffect(() => {
    let live = true;
    setStep({ kind: 'reading' });
    if (!code) {
      setStep({ kind: 'gone' });
      return;
    }
    api.browserRequest(code).then(
      (answer) => {
        if (!live) return;
        const r = readRequest(answer);
        setStep(r ? { kind: 'asking', ...r, error: null, busy: false } : { kind: 'gone' });
      },
      () => live && setStep({ kind: 'gone' }),
    );
    return () => {
      live = false;
    };
  }, [code]);

  const connect = () => {
    if (step.kind !== 'asking' || step.busy) return;
    setStep({ ...step, busy: true, error: null });
    api.approveBrowser(step.id, step.code).then(
      () => setStep({ kind: 'connected', name: step.name }),
      (err: unknown) => setStep({ ...step, busy: false, error: err instanceof ServerError && err.message ? err.message : NOT_CONNECTED }),
    );
  };

  return (
    <div className="full">
      <TitleBar />
      <main className="connect-page">
        <h1>Connect a browser</h1>
        {step.kind === 'reading' && <p className="muted">{READING}</p>}
        {step.kind === 'gone' && <p role="alert">{GONE}</p>}
        {step.kind === 'cancelled' && <p role="status">{CANCELLED}</p>}
        {step.kind === 'connected' && (
          <p role="status">
            {step.name} is connected. You can close this tab and go back to the panel.
          </p>
        )}
        {step.kind === 'asking' && (
          <section className="connect-card" aria-label="The connection request">
            <div>
              <strong>{step.name}</strong>
              <div className="connect-code" aria-label="Code">
                {step.code}
              </div>
            </div>
            <p>{whoLine(me.user.display_name, me.workspaces[0]?.name ?? null)}</p>
            <div>
              <p>It will be able to</p>
              <ul>
                {ABLE_TO.map((line) => (
                  <li key={line}>{line}</li>
                ))}
              </ul>
            </div>
            <p className="muted">Check that the code is the same as in the panel. You can disconnect this browser from the panel at any time.</p>
            {step.error && (
              <p className="err" role="alert">
                {step.error}
              </p>
            )}
            <div className="connect-acts">
              <button type="button" className="btn ghost" onClick={() => setStep({ kind: 'cancelled' })}>
                Cancel
              </button>
              <button type="button" className="btn pri" disabled={step.busy} onClick={connect}>
                Connect
              </button>
            </div>
          </section>
        )}
      </main>
    </div>
  );
}
