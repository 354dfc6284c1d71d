// One service's webhook (Sentry or Linear): set up, its address and secret, and its delivery log.
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import type { ServiceHook } from '../model/hooks.ts';
import { serviceLine, servicePill, SERVICES, setUpBlocked } from '../model/hook-texts.ts';
import { CopyField } from './CopyField.tsx';
import { DeliveriesTable } from './DeliveriesTable.tsx';
import { ServiceConnectDialog } from './ServiceConnectDialog.tsx';

interface Props {
  hook: ServiceHook;
  canSetUp: boolean;
  projectId: string;
  projectName: string;
  now: Date;
  onChanged: () => void;
}

export function ServicePanel({ hook, canSetUp, projectId, projectName, now, onChanged }: Props) {
  const info = SERVICES[hook.service];
  const [connecting, setConnecting] = useState(false);
  const [removing, setRemoving] = useState(false);
  const pill = servicePill(hook.state);
  const blocked = setUpBlocked(canSetUp, hook.may_set_up, projectName, true);
  const setUp = hook.state !== 'not_set_up';

  return (
    <section className="acct-sec adm-service" aria-label={info.name}>
      <div className="acct-sec-head">
        <div>
          <h2>{info.name}</h2>
          <p className="acct-about">{info.does}</p>
        </div>
        {setUp && hook.may_set_up && (
          <button type="button" className="btn sm" onClick={() => setRemoving(true)}>
            Remove
          </button>
        )}
      </div>
      {!setUp ? (
        <div className="adm-hook-head">
          <span className="muted">not set up</span>
          <div className="adm-set-up">
            <button type="button" className="btn pri sm" disabled={blocked !== null} onClick={() => setConnecting(true)}>
              Set up
            </button>
            {blocked && <span className="adm-hint">{blocked}</span>}
          </div>
        </div>
      ) : (
        <div className="adm-hook">
          <div className="adm-hook-head">
            <div>
              <div className="adm-hook-name">{hook.source ?? projectName}</div>
              <div className="adm-hook-line muted">{serviceLine(hook, now)}</div>
            </div>
            {pill && <span className={`pill ${pill.tone}`}>{pill.text}</span>}
          </div>
          {hook.state === 'failed' && hook.failed && <p className="adm-failed">{hook.failed}</p>}
          <div className="adm-fields">
            <div className="adm-field">
              <div className="adm-field-name">Webhook URL</div>
              <span className="adm-hint">{info.whereAddress}</span>
              <CopyField label={`${info.name} webhook URL`} value={hook.url} placeholder="Shown once the server knows its own address" />
            </div>
            <div className="adm-field">
              <div className="adm-field-name">{info.secretName}</div>
              <span className="adm-hint">{info.secretHint}</span>
              <div className="adm-copy">
                {hook.state === 'needs_secret' ? (
                  <span className="adm-value muted">Not pasted yet</span>
                ) : (
                  <code className="adm-value" aria-label={info.secretName}>
                    ••••••••••••••••
                  </code>
                )}
                {hook.may_set_up && (
                  <button type="button" className={`btn sm${hook.state === 'needs_secret' ? ' pri' : ''}`} onClick={() => setConnecting(true)}>
                    {hook.state === 'needs_secret' ? 'Paste it' : 'Paste a new one'}
                  </button>
                )}
              </div>
            </div>
          </div>
          <DeliveriesTable deliveries={hook.deliveries} from={info.name} now={now} />
        </div>
      )}
      {connecting && (
        <ServiceConnectDialog
          projectId={projectId}
          projectName={projectName}
          hook={hook}
          onClose={() => {
            setConnecting(false);
            onChanged();
          }}
        />
      )}
      {removing && (
        <ConfirmDialog
          title={`Remove ${info.name} from ${projectName}?`}
          confirm="Remove"
          guard
          run={() => api.removeServiceHook(projectId, hook.service)}
          failed={(err) => messageOf(err, 'It was not removed.')}
          onDone={() => {
            notice({ title: `${info.name} is removed` });
            onChanged();
          }}
          onClose={() => setRemoving(false)}
        >
          Bots stop starting from {info.name}. Delete the webhook there too, or its deliveries are refused. Setting it up again makes a new URL.
        </ConfirmDialog>
      )}
    </section>
  );
}
