// The Secrets page's requests: sessions asking now to read secrets (approve or deny) and those open (revoke).
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Section } from '../../../core/account/PageHead.tsx';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { passkeyFailure } from '../../../core/passkeys/webauthn.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { firstName } from '../../../core/format/people.ts';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { useApproveSecrets } from '../../asks/views/use-approve-secrets.tsx';
import { asksToRead, endsIn, ENV_WORDS, requestCounts, sessionName, type SecretRequest } from '../model/secrets.ts';
import { ErrorBoundary } from './secrets-common.tsx';

function useNow(ms: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), ms);
    return () => clearInterval(t);
  }, [ms]);
  return now;
}
export function RequestsSection({ requests, admin, sessionAt }: { requests: SecretRequest[]; admin: boolean; sessionAt: (sessionId: string) => string }) {
  const now = useNow(30_000);
  return (
    <Section title="Asking now and open" about={requestCounts(requests)}>
      <ul className="sec-requests">
        {requests.map((r) => (
          <li key={r.id} className="sec-request">
            <ErrorBoundary>{r.state === 'asking' ? <Asking request={r} admin={admin} now={now} to={sessionAt(r.sessionId)} /> : <Opened request={r} admin={admin} now={now} to={sessionAt(r.sessionId)} />}</ErrorBoundary>
          </li>
        ))}
      </ul>
    </Section>
  );
}

function useClose(request: SecretRequest, failure: string) {
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);
  const close = () => {
    if (busy.current) return;
    busy.current = true;
    setError(null);
    api.closeSecretRequest(request.id).then(
      () => (busy.current = false),
      (e: unknown) => {
        busy.current = false;
        setError(passkeyFailure(e, failure));
      },
    );
  };
  return { close, error };
}

function Asking({ request, admin, now, to }: { request: SecretRequest; admin: boolean; now: number; to: string }) {
  const { me } = useFrame();
  const { approve, asking, error, dialog } = useApproveSecrets();
  const [attempt, setAttempt] = useState(0);
  const deny = useClose(request, 'That did not go through.');
  const owner = firstName(request.owner?.display_name) || 'Someone';
  const mayDeny = admin || request.owner?.id === me.user.id;
  return (
    <div className="sec-req">
      <div className="sec-req-head">
        <SessionName request={request} to={to} />
        <span className="muted">{`${owner}'s session · on ${request.machine ?? 'a machine'} · ${relativeTime(request.askedAt, now)}`}</span>
      </div>
      <dl className="sec-facts">
        <dt>For</dt>
        <dd className="mono">{request.command || 'a command'}</dd>
        <dt>Asks to read</dt>
        <dd>
          {ENV_WORDS[request.environment]} · {asksToRead(request)}
        </dd>
      </dl>
      {request.note && (
        <p className="sec-note">
          “{request.note}” <span className="muted">Note written by the agent</span>
        </p>
      )}
      <p className="muted">Opens for this session only. Ends 1 hour after its last use, and you can revoke it sooner.</p>
      <div className="sec-req-acts">
        {mayDeny && (
          <button type="button" className="btn ghost sm" onClick={deny.close}>
            Deny
          </button>
        )}
        {admin && (
          <HoldButton
            key={attempt}
            className="sm"
            disabled={asking}
            label="Approve with passkey"
            onApprove={() =>
              void approve(request.id).then((ok) => {
                if (ok) notice({ title: `Approved ${owner}'s session for ${ENV_WORDS[request.environment]}` });
                else setAttempt((n) => n + 1);
              })
            }
          />
        )}
      </div>
      {(error || deny.error) && (
        <p className="err" role="alert">
          {error ? (error === 'The passkey did not answer.' ? 'Could not approve it.' : error) : deny.error}
        </p>
      )}
      {dialog}
    </div>
  );
}

function Opened({ request, admin, now, to }: { request: SecretRequest; admin: boolean; now: number; to: string }) {
  const { me } = useFrame();
  const revoke = useClose(request, 'That did not go through.');
  const mayRevoke = admin || request.owner?.id === me.user.id;
  return (
    <div className="sec-req">
      <div className="sec-req-head">
        <SessionName request={request} to={to} />
        <span className="muted">{`on ${request.machine ?? 'a machine'} · ${ENV_WORDS[request.environment]} · ${endsIn(request.endsAt, now)}`}</span>
      </div>
      {mayRevoke && (
        <div className="sec-req-acts">
          <button type="button" className="btn sm" onClick={revoke.close}>
            Revoke
          </button>
        </div>
      )}
      {revoke.error && (
        <p className="err" role="alert">
          {revoke.error}
        </p>
      )}
    </div>
  );
}

function SessionName({ request, to }: { request: SecretRequest; to: string }) {
  // A session the reader may not open comes without its title, and without a link.
  return request.sessionTitle === null ? <strong>{sessionName(request)}</strong> : <AppLink className="sec-req-session" to={to}>{sessionName(request)}</AppLink>;
}
