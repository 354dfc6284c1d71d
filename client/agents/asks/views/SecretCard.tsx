// A request to open locked secrets, in the session: what it wants while asking, one line once answered.
import { useEffect, useState } from 'react';
import { Check, KeyRound, X } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import type { SecretRequest } from '../../sessions/fold/index.ts';
import { answeredLines, approverFoot, lockedHeading, secretsCount } from '../rules/secrets.ts';
import { failureText, useSessionCards } from './card-context.tsx';
import { useApproveSecrets } from './use-approve-secrets.tsx';

const MAY_APPROVE_FAILED = 'Could not check who may approve this. Open the session again to try.';

type Approvers = { state: 'reading' } | { state: 'failed' } | { state: 'read'; mayApprove: boolean };

function useMayApprove(sessionId: string, asking: boolean): Approvers {
  const [read, setRead] = useState<Approvers>({ state: 'reading' });
  useEffect(() => {
    if (!asking) return;
    let live = true;
    api.sessionSecretRequests(sessionId).then(
      (answer) => live && setRead({ state: 'read', mayApprove: (answer as { may_approve?: unknown }).may_approve === true }),
      () => live && setRead({ state: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [sessionId, asking]);
  return read;
}

export function SecretCard({ request, sessionId, owner }: { request: SecretRequest; sessionId: string; owner: boolean }) {
  const cards = useSessionCards();
  const asking = request.state === 'asking';
  const approvers = useMayApprove(sessionId, asking);
  const { approve, asking: passkeyAsked, error: passkeyError, dialog } = useApproveSecrets();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A failed approval gives a fresh hold button, so it can be tried again.
  const [attempt, setAttempt] = useState(0);

  if (!asking) {
    const { line, detail } = answeredLines(request, cards?.meId ?? null);
    return (
      <div className="ask done secrets" role="note">
        {request.state === 'approved' ? <Check size={14} aria-hidden /> : <X size={14} aria-hidden />}
        <span>
          <strong>{line}</strong> <span className="muted">{detail}</span>
        </span>
      </div>
    );
  }
  const mayApprove = approvers.state === 'read' && approvers.mayApprove;
  const machine = cards?.session.machine?.name ?? null;
  const deny = () => {
    setBusy(true);
    setError(null);
    api.closeSecretRequest(request.requestId).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(failureText(e, 'That did not go through.'));
      },
    );
  };
  const foot = approvers.state === 'failed' ? MAY_APPROVE_FAILED : (error ?? passkeyError ?? approverFoot(mayApprove));
  return (
    <div className="ask secrets" role="group" aria-label={lockedHeading(request)}>
      <div className="ask-head">
        <KeyRound size={14} aria-hidden />
        <strong>{lockedHeading(request)}</strong>
        {machine && <span className="pill plain">on {machine}</span>}
      </div>
      <div>
        {secretsCount(request)}
        {request.command && (
          <>
            , for this command <code>{request.command}</code>
          </>
        )}
      </div>
      {request.names.length > 0 && !request.every && <div className="muted secret-names">{request.names.join(', ')}</div>}
      {request.note && <div className="ask-title">{request.note}</div>}
      {passkeyAsked && (
        <div className="passkey-wait" role="status">
          <strong>Waiting for your passkey</strong> <span className="muted">Your browser is asking. Touch your key or use Touch ID.</span>
        </div>
      )}
      <div className="ask-foot">
        <span className={error || passkeyError || approvers.state === 'failed' ? 'err' : 'muted'}>{foot}</span>
        <span className="ask-btns">
          {(owner || mayApprove) && (
            <button type="button" className="btn sm ghost" disabled={busy || passkeyAsked} onClick={deny}>
              Deny
            </button>
          )}
          {mayApprove && (
            <HoldButton
              key={attempt}
              className="sm"
              label="Approve with passkey"
              disabled={busy || passkeyAsked}
              onApprove={() => void approve(request.requestId).then((ok) => !ok && setAttempt((n) => n + 1))}
            />
          )}
        </span>
      </div>
      {dialog}
    </div>
  );
}
