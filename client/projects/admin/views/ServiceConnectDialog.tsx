// Connecting Sentry or Linear: the hook is set up first when it is not yet (a new address), then the
// service's own secret is pasted and saved.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { readServiceHooks, type ServiceHook } from '../model/hooks.ts';
import { SERVICES } from '../model/hook-texts.ts';
import { CopyField } from './CopyField.tsx';

interface Props {
  projectId: string;
  projectName: string;
  hook: ServiceHook;
  onClose: () => void;
}

export function ServiceConnectDialog({ projectId, projectName, hook, onClose }: Props) {
  const info = SERVICES[hook.service];
  const [url, setUrl] = useState<string | null>(hook.state === 'not_set_up' ? null : hook.url);
  const [setUpFailure, setSetUpFailure] = useState<string | null>(null);
  const [secret, setSecret] = useState('');
  const [saving, setSaving] = useState(false);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);
  const asked = useRef(false);
  const ready = hook.state !== 'not_set_up' || url !== null;

  useEffect(() => {
    if (hook.state !== 'not_set_up' || asked.current) return;
    asked.current = true;
    api.setUpServiceHook(projectId, hook.service).then(
      (answer) => setUrl(readServiceHooks(answer).hooks.find((h) => h.service === hook.service)?.url ?? null),
      (err: unknown) => setSetUpFailure(messageOf(err, 'It could not be set up.')),
    );
  }, [projectId, hook.service, hook.state]);

  const save = () => {
    const text = secret.trim();
    if (!text || saving) return;
    setSaving(true);
    setSaveFailure(null);
    api.setServiceSecret(projectId, hook.service, text).then(
      () => {
        notice({ title: `${info.name}’s secret is saved`, detail: `It waits for ${info.name}’s first delivery.` });
        onClose();
      },
      (err: unknown) => {
        setSaving(false);
        setSaveFailure(messageOf(err, 'The secret was not saved.'));
      },
    );
  };

  return (
    <Dialog
      title={`Connect ${info.name} to ${projectName}`}
      size="md"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="adm-connect" className="btn pri" disabled={!ready || secret.trim() === '' || saving || setUpFailure !== null}>
            Save the secret
          </button>
        </>
      }
    >
      {setUpFailure ? (
        <p className="err" role="alert">
          {setUpFailure}
        </p>
      ) : (
        <form
          id="adm-connect"
          onSubmit={(e) => {
            e.preventDefault();
            save();
          }}
        >
          <ol className="adm-steps">
            <li>
              Paste this in {info.name}
              <span className="adm-hint">{info.whereSetUp}</span>
              <CopyField label="Webhook URL" value={url} placeholder="Making one" />
            </li>
            <li>
              <label htmlFor="adm-secret">Paste its {info.secretName.toLowerCase()} here</label>
              <span className="adm-hint">{info.whereSecret}</span>
              <input
                id="adm-secret"
                className="acct-inp"
                type="password"
                autoComplete="off"
                spellCheck={false}
                value={secret}
                onChange={(e) => setSecret(e.target.value)}
                data-autofocus
              />
            </li>
          </ol>
          <p className="adm-hint">
            A delivery that is not signed with it is refused. Then the row waits for {info.name}’s first delivery, and learns your {info.learns} from it.
          </p>
          {saveFailure && (
            <p className="err" role="alert">
              {saveFailure}
            </p>
          )}
        </form>
      )}
    </Dialog>
  );
}
