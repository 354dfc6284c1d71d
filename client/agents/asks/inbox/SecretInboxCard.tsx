// A secret request as an inbox card, and the approval dialog its approver opens from it.
import '../../../assets/styles/asks-reports.css';
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import { agentName } from '../../sessions/model/index.ts';
import type { SecretItem } from '../rules/inbox-items.ts';
import { approvalWants, environmentName, inboxSecretText } from '../rules/secrets.ts';
import { failureText } from '../views/card-context.tsx';
import { useApproveSecrets } from '../views/use-approve-secrets.tsx';

const title = (item: SecretItem) => `Open ${environmentName(item.environment)} secrets for one session`;

export function SecretInboxCard({ item, meId, onOpen }: { item: SecretItem; meId: string | null; onOpen: (sessionId: string) => void }) {
  const [approving, setApproving] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mine = item.owner !== null && item.owner.id === meId;
  const deny = () => {
    setBusy(true);
    setError(null);
    api.closeSecretRequest(item.id).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(failureText(e, 'That did not go through.'));
      },
    );
  };
  const line = item.mayApprove ? [item.agent ? agentName(item.agent) : null].filter(Boolean).join(' · ') : `Only admins of ${item.project ?? 'the project'} can approve.`;
  return (
    <article className="inbox-ask" aria-label={title(item)} onClick={(e) => !(e.target as HTMLElement).closest('button') && item.sessionTitle && onOpen(item.sessionId)}>
      <div className="inbox-ask-head">
        <span className="pill warn sm">{environmentName(item.environment)} secret</span>
        <h3>{title(item)}</h3>
      </div>
      <p>{inboxSecretText({ ownerName: item.owner?.display_name ?? '', mine, taskKey: item.task, every: item.every, names: item.names, command: item.command })}</p>
      <div className="chips">
        {[item.owner?.display_name, item.sessionTitle, item.machine, 'Admins approve'].filter((c): c is string => !!c).map((c) => (
          <span key={c} className="chip">
            {c}
          </span>
        ))}
      </div>
      <div className="ask-foot">
        <span className={error ? 'err' : 'muted'}>{error ?? line}</span>
        <span className="ask-btns">
          {(item.mayApprove || mine) && (
            <button type="button" className="btn sm ghost" disabled={busy} onClick={deny}>
              Deny
            </button>
          )}
          {item.mayApprove && (
            <button type="button" className="btn sm pri" disabled={busy} onClick={() => setApproving(true)}>
              Approve with passkey
            </button>
          )}
        </span>
      </div>
      {approving && <ApproveSecretsDialog item={item} onClose={() => setApproving(false)} />}
    </article>
  );
}

export function ApproveSecretsDialog({ item, onClose }: { item: SecretItem; onClose: () => void }) {
  const { approve, asking, error, dialog } = useApproveSecrets();
  const [attempt, setAttempt] = useState(0);
  const [denying, setDenying] = useState(false);
  const [denyError, setDenyError] = useState<string | null>(null);
  const env = environmentName(item.environment);
  const facts = [item.sessionTitle, item.task ? `on ${item.task}` : null, item.machine, item.agent ? agentName(item.agent) : null].filter(Boolean).join(' · ');
  const deny = () => {
    setDenying(true);
    api.closeSecretRequest(item.id).then(onClose, (e: unknown) => {
      setDenying(false);
      setDenyError(failureText(e, 'That did not go through.'));
    });
  };
  return (
    <Dialog
      title={title(item)}
      onClose={onClose}
      footer={
        <>
          <span className="muted">An ask no one answers ends after 15 minutes.</span>
          <button type="button" className="btn ghost" disabled={denying || asking} onClick={deny}>
            Deny
          </button>
          <HoldButton
            key={attempt}
            label="Approve with passkey"
            disabled={denying || asking}
            onApprove={() => void approve(item.id).then((ok) => (ok ? onClose() : setAttempt((n) => n + 1)))}
          />
        </>
      }
    >
      <p>
        <strong>{item.owner?.display_name ?? 'Someone'}</strong>
        {facts && <span className="muted"> {facts}</span>}
      </p>
      <p>{approvalWants(item)}</p>
      <dl className="dlg-facts">
        <dt>Secrets</dt>
        <dd>{item.every ? `every locked ${env} secret` : item.names.join(', ')}</dd>
        <dt>Stays open</dt>
        <dd>an hour after its last use, for this session only</dd>
        <dt>Who may approve</dt>
        <dd>workspace admins in {item.project ?? 'the project'}</dd>
      </dl>
      {asking && (
        <div className="passkey-wait" role="status">
          <strong>Waiting for your passkey</strong> <span className="muted">Your browser is asking. Touch your key or use Touch ID.</span>
        </div>
      )}
      {(error || denyError) && (
        <p className="err" role="alert">
          {error ?? denyError}
        </p>
      )}
      {dialog}
    </Dialog>
  );
}
