// The phone approval page: opened from the app with a one-time code, it signs in for this page only,
// shows the secrets ask and approves it with a passkey on the phone.
import { useCallback, useEffect, useRef, useState } from 'react';
import { CircleAlert, KeyRound, ShieldCheck } from 'lucide-react';
import { Logo } from '../../desktop/Logo.tsx';
import { api } from '../api/catalogue.ts';
import { setTokenOverride } from '../http/request.ts';
import { ServerError } from '../http/server-error.ts';
import { DID_NOT_ANSWER, NO_WEBAUTHN } from './errors.ts';
import { goBack } from './go-back.ts';
import { backWithApproved, readPhoneParams, type PhoneParams } from './phone-params.ts';
import { askLead, askSecrets, findSecretsAsk, refusal, type SecretsAsk } from './secrets-ask.ts';
import { assertPasskey, passkeyFailure, webAuthnAvailable } from './webauthn.ts';

const NOT_FROM_APP = 'This page opens from the app. Go back to the app and press Approve again.';
const NO_PASSKEY = 'This account has no passkey for this server yet. Add one in Settings, Passkeys on a computer.';
const COULD_NOT_REACH = 'Could not reach the server.';

type Phase =
  | { kind: 'opening' }
  | { kind: 'stopped'; message: string }
  | { kind: 'waiting'; ask: SecretsAsk }
  | { kind: 'failed'; ask: SecretsAsk; message: string }
  | { kind: 'approved'; ask: SecretsAsk };

async function endSignIn(): Promise<void> {
  try {
    await api.signOut();
  } catch {
    // The handed-off sign-in ends on its own; nothing more to do here.
  }
  setTokenOverride(null);
}

/** The page follows the system's dark preference. */
function useSystemLook(): void {
  useEffect(() => {
    const query = matchMedia('(prefers-color-scheme: dark)');
    const apply = () => document.documentElement.setAttribute('data-look', query.matches ? 'dusk' : 'frost');
    apply();
    query.addEventListener('change', apply);
    return () => query.removeEventListener('change', apply);
  }, []);
}

export function PhoneApprovePage() {
  useSystemLook();
  const [params] = useState<PhoneParams>(() => readPhoneParams(location.hash));
  const [phase, setPhase] = useState<Phase>({ kind: 'opening' });
  const started = useRef(false);

  useEffect(() => {
    if (!location.hash && !location.search) return;
    history.replaceState(null, '', location.pathname);
  }, []);

  useEffect(() => {
    document.title = 'Approve Prod secrets · Dovrel Dore';
  }, []);

  const approve = useCallback(
    async (ask: SecretsAsk) => {
      setPhase({ kind: 'waiting', ask });
      try {
        const assertion = await assertPasskey({ type: 'approve', request_id: ask.id });
        if (!assertion) {
          setPhase({ kind: 'failed', ask, message: NO_PASSKEY });
          return;
        }
        await api.approveSecrets(ask.id, assertion);
        await endSignIn();
        setPhase({ kind: 'approved', ask });
        if (params.back) goBack(backWithApproved(params.back, ask.id));
      } catch (error) {
        setPhase({ kind: 'failed', ask, message: passkeyFailure(error, DID_NOT_ANSWER) });
      }
    },
    [params.back],
  );

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (!params.code || !params.request) {
      setPhase({ kind: 'stopped', message: NOT_FROM_APP });
      return;
    }
    if (!webAuthnAvailable()) {
      setPhase({ kind: 'stopped', message: NO_WEBAUTHN });
      return;
    }
    const code = params.code;
    const requestId = params.request;
    void (async () => {
      let ask: SecretsAsk | null;
      try {
        const { token } = await api.redeemHandoff(code);
        setTokenOverride(token);
        const me = await api.me();
        const inboxes = await Promise.all(me.workspaces.map((w) => api.inbox(w.id)));
        ask = findSecretsAsk(inboxes, requestId);
      } catch (error) {
        await endSignIn();
        setPhase({ kind: 'stopped', message: error instanceof ServerError && error.message ? error.message : COULD_NOT_REACH });
        return;
      }
      const refused = refusal(ask);
      if (refused || !ask) {
        await endSignIn();
        setPhase({ kind: 'stopped', message: refused ?? COULD_NOT_REACH });
        return;
      }
      await approve(ask);
    })();
  }, [params, approve]);

  return (
    <div className="ph-page">
      <main className="ph-card">
        <div className="ph-mark">
          <Logo size={22} />
          <span>Dovrel Dore</span>
        </div>
        <h1>Approve Prod secrets</h1>
        <PhaseBody phase={phase} onRetry={approve} />
      </main>
    </div>
  );
}

function PhaseBody({ phase, onRetry }: { phase: Phase; onRetry: (ask: SecretsAsk) => void }) {
  if (phase.kind === 'opening') {
    return (
      <p className="ph-state" role="status">
        <span className="si-spin" aria-hidden /> Opening
      </p>
    );
  }
  if (phase.kind === 'stopped') {
    return (
      <p className="si-down" role="alert">
        <CircleAlert size={14} aria-hidden />
        <span>{phase.message}</span>
      </p>
    );
  }
  const ask = phase.ask;
  return (
    <>
      <p className="si-lead">{askLead(ask)}</p>
      <dl className="ph-facts">
        <dt>Command</dt>
        <dd>
          <code>{ask.command}</code>
        </dd>
        <dt>Secrets</dt>
        <dd>{askSecrets(ask)}</dd>
        <dt>Open for</dt>
        <dd>This session, an hour after last use</dd>
      </dl>
      {phase.kind === 'waiting' && (
        <p className="ph-state" role="status">
          <KeyRound size={15} aria-hidden /> Waiting for your passkey
        </p>
      )}
      {phase.kind === 'approved' && (
        <p className="ph-state ph-done" role="status">
          <ShieldCheck size={15} aria-hidden /> Approved. Going back to the app.
        </p>
      )}
      {phase.kind === 'failed' && (
        <>
          <p className="si-down" role="alert">
            <CircleAlert size={14} aria-hidden />
            <span>{phase.message}</span>
          </p>
          <button type="button" className="btn pri lg wide" onClick={() => onRetry(ask)}>
            Try again
          </button>
        </>
      )}
    </>
  );
}
