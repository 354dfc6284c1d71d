// The GitHub webhook of a project: its name and state, set-up, the payload address and the delivery log.
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { Section } from '../../../core/account/PageHead.tsx';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import type { GithubDetails } from '../model/hooks.ts';
import { githubLine, githubName, githubPill, setUpBlocked } from '../model/hook-texts.ts';
import { CopyField } from './CopyField.tsx';
import { DeliveriesTable } from './DeliveriesTable.tsx';
import { GithubSetUpDialog } from './GithubSetUpDialog.tsx';

export function GithubPanel({ details, projectName, now, onChanged }: { details: GithubDetails; projectName: string; now: Date; onChanged: () => void }) {
  const [setting, setSetting] = useState(false);
  const [removing, setRemoving] = useState(false);
  const { hook } = details;
  const isSetUp = hook.state === 'waiting' || hook.state === 'receiving' || hook.state === 'failed';
  const pill = githubPill(hook.state);
  const blocked = setUpBlocked(details.can_set_up, hook.may_set_up, projectName, false);

  return (
    <Section
      title="GitHub webhook"
      about="Tells Dovrel Dore when a pull request opens, so a bot can review it."
      actions={
        isSetUp && hook.may_set_up ? (
          <button type="button" className="btn sm" onClick={() => setRemoving(true)}>
            Remove
          </button>
        ) : undefined
      }
    >
      <div className="adm-hook">
        <div className="adm-hook-head">
          <div>
            <div className="adm-hook-name">{githubName(details)}</div>
            <div className="adm-hook-line muted">{githubLine(details)}</div>
          </div>
          {pill && <span className={`pill ${pill.tone}`}>{pill.text}</span>}
          {hook.state === 'not_set_up' && (
            <div className="adm-set-up">
              <button type="button" className="btn pri sm" disabled={blocked !== null} onClick={() => setSetting(true)}>
                Set up
              </button>
              {blocked && <span className="adm-hint">{blocked}</span>}
            </div>
          )}
        </div>
        {hook.state === 'failed' && hook.failed && <p className="adm-failed">{hook.failed}</p>}
        {isSetUp && (
          <div className="adm-fields">
            <div className="adm-field">
              <div className="adm-field-name">Payload URL</div>
              <span className="adm-hint">Paste it in the repository’s Settings, Webhooks.</span>
              <CopyField label="Payload URL" value={details.url} placeholder="Shown once the server knows its own address" />
              <span className="adm-hint">Content type application/json. Events: pull requests and check runs.</span>
            </div>
            <div className="adm-field">
              <div className="adm-field-name">Secret</div>
              <span className="adm-hint">Shown once, when it was made. Every delivery is checked against it.</span>
              <div className="adm-copy">
                <code className="adm-value" aria-label="Secret">
                  ••••••••••••••••
                </code>
                {hook.may_set_up && (
                  <button type="button" className="btn sm" disabled={blocked !== null} onClick={() => setSetting(true)}>
                    Make a new secret
                  </button>
                )}
              </div>
            </div>
          </div>
        )}
        {isSetUp && <DeliveriesTable deliveries={details.deliveries} from="GitHub" now={now} />}
      </div>
      {setting && (
        <GithubSetUpDialog
          projectId={hook.project_id}
          projectName={projectName}
          repository={hook.repository}
          onClose={() => {
            setSetting(false);
            onChanged();
          }}
        />
      )}
      {removing && (
        <ConfirmDialog
          title={`Remove ${projectName}'s webhook?`}
          confirm="Remove"
          guard
          run={() => api.removeGithubHook(hook.project_id)}
          failed={(err) => messageOf(err, 'The webhook was not removed.')}
          onDone={() => {
            notice({ title: 'The webhook is removed' });
            onChanged();
          }}
          onClose={() => setRemoving(false)}
        >
          Bots stop starting when a pull request opens. Delete the webhook on GitHub too, or its deliveries are refused. Setting it up again makes a new payload URL.
        </ConfirmDialog>
      )}
    </Section>
  );
}
