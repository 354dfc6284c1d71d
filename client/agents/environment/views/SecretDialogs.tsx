// The Secrets page's dialogs: add or change a secret, delete one, import a .env file.
import { useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { ServerError } from '../../../core/http/server-error.ts';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { ENV_WORDS, ENVS, secretName, type SecretEnv } from '../model/secrets.ts';

const PROD_TIP = 'Only a workspace admin changes Prod secrets.';
const failed = (err: unknown, fallback: string) => (err instanceof ServerError && err.message ? err.message : fallback);

function EnvPicker({ value, onChange, admin }: { value: SecretEnv; onChange: (env: SecretEnv) => void; admin: boolean }) {
  return (
    <div className="sec-envs" role="radiogroup" aria-label="Environment">
      {ENVS.map((env) => {
        const off = env === 'prod' && !admin;
        return (
          <button
            key={env}
            type="button"
            role="radio"
            aria-checked={value === env}
            className={`btn sm${value === env ? ' on' : ''}`}
            disabled={off}
            title={off ? PROD_TIP : undefined}
            onClick={() => onChange(env)}
          >
            {ENV_WORDS[env]}
          </button>
        );
      })}
    </div>
  );
}

/** Adds a secret, or (with `name`) gives one a new value. */
export function SecretDialog({
  projectId,
  projectName,
  admin,
  change,
  startEnv,
  onClose,
  onSaved,
}: {
  projectId: string;
  projectName: string;
  admin: boolean;
  change?: { name: string; environment: SecretEnv };
  startEnv: SecretEnv;
  onClose: () => void;
  onSaved: (text: string) => void;
}) {
  const [env, setEnv] = useState<SecretEnv>(change?.environment ?? (startEnv === 'prod' && !admin ? 'dev' : startEnv));
  const [name, setName] = useState(change?.name ?? '');
  const [value, setValue] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ready = name !== '' && value !== '' && !busy;
  const save = () => {
    if (!ready) return;
    setBusy(true);
    setError(null);
    api.setSecret(projectId, env, name, value).then(
      () => {
        setValue('');
        onSaved(change ? `${name} changed` : `${name} added`);
        onClose();
      },
      (err: unknown) => {
        setBusy(false);
        setError(failed(err, 'Could not save the secret.'));
      },
    );
  };
  return (
    <Dialog
      title={change ? `Change ${change.name}` : 'Add a secret'}
      description={change ? 'The new value replaces the old one. Commands get it from their next run.' : `Kept encrypted for ${projectName}. Nobody reads it back after you save it, not even you.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="secret-form" className="btn pri" disabled={!ready}>
            {change ? 'Change the value' : 'Add secret'}
          </button>
        </>
      }
    >
      <form
        id="secret-form"
        className="sec-form"
        onSubmit={(e) => {
          e.preventDefault();
          save();
        }}
      >
        {!change && (
          <>
            <div className="field">
              <span className="field-label">Environment</span>
              <EnvPicker value={env} onChange={setEnv} admin={admin} />
            </div>
            <label className="field">
              <span className="field-label">Name</span>
              <input className="inp mono" value={name} placeholder="STRIPE_KEY" onChange={(e) => setName(secretName(e.target.value))} autoFocus spellCheck={false} autoComplete="off" />
              <span className="field-help">Capital letters, digits and underscores, like STRIPE_KEY. Commands see it as an environment variable.</span>
            </label>
          </>
        )}
        <label className="field">
          <span className="field-label">Value</span>
          <input className="inp mono" type="password" value={value} onChange={(e) => setValue(e.target.value)} autoComplete="new-password" autoFocus={!!change} />
        </label>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

export function DeleteSecretDialog({ projectId, name, environment, onClose, onDone }: { projectId: string; name: string; environment: SecretEnv; onClose: () => void; onDone: () => void }) {
  return (
    <ConfirmDialog
      title={`Delete ${name}?`}
      confirm="Delete"
      guard
      run={() => api.deleteSecret(projectId, environment, name)}
      failed={(err) => failed(err, 'Could not delete the secret.')}
      onDone={onDone}
      onClose={onClose}
    >
      <p>{`Commands in ${ENV_WORDS[environment]} stop getting it at once. This cannot be undone: to use it again, add it again with its value.`}</p>
    </ConfirmDialog>
  );
}

interface ImportResult {
  added: string[];
  rotated: string[];
  unchanged: string[];
  skipped: { line: number; reason: string }[];
}

const names = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

export function ImportDialog({ projectId, admin, startEnv, onClose }: { projectId: string; admin: boolean; startEnv: SecretEnv; onClose: () => void }) {
  const [env, setEnv] = useState<SecretEnv>(startEnv === 'prod' && !admin ? 'dev' : startEnv);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<ImportResult | null>(null);
  const file = useRef<HTMLInputElement>(null);
  const run = () => {
    setBusy(true);
    setError(null);
    api.importSecrets(projectId, env, text).then(
      (answer) => {
        const a = answer as Record<string, unknown>;
        const skipped = Array.isArray(a.skipped) ? (a.skipped as { line: number; reason: string }[]) : [];
        setResult({ added: names(a.added), rotated: names(a.rotated), unchanged: names(a.unchanged), skipped });
        setText('');
        setBusy(false);
      },
      (err: unknown) => {
        setBusy(false);
        setError(failed(err, 'Could not import the file.'));
      },
    );
  };
  return (
    <Dialog
      title="Import a .env file"
      description="Each NAME=value line becomes a secret. A name that is already set gets the new value. The file itself is not kept."
      onClose={onClose}
      footer={
        result ? (
          <button type="button" className="btn pri" onClick={onClose}>
            Done
          </button>
        ) : (
          <>
            <button type="button" className="btn ghost" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn pri" disabled={busy || text.trim() === ''} onClick={run}>
              Import
            </button>
          </>
        )
      }
    >
      {result ? (
        <div className="sec-import-result" aria-label="What was imported">
          {(
            [
              ['Added', result.added],
              ['Changed', result.rotated],
              ['Already set', result.unchanged],
            ] as const
          ).map(([label, list]) =>
            list.length ? (
              <p key={label}>
                <strong>{label}</strong> <span className="mono">{list.join(', ')}</span>
              </p>
            ) : null,
          )}
          {result.skipped.map((s) => (
            <p key={s.line} className="warn-line">{`Line ${s.line}: ${s.reason}`}</p>
          ))}
        </div>
      ) : (
        <div className="sec-form">
          <div className="field">
            <span className="field-label">Environment</span>
            <EnvPicker value={env} onChange={setEnv} admin={admin} />
          </div>
          <label className="field">
            <span className="field-label">The file</span>
            <textarea className="inp mono" rows={7} value={text} placeholder={'DATABASE_URL=postgres://localhost/shop\nSTRIPE_KEY=sk_test_123'} onChange={(e) => setText(e.target.value)} spellCheck={false} />
            <span className="field-help">Paste it, or choose it. Comments and blank lines are skipped.</span>
          </label>
          <div>
            <button type="button" className="btn sm" onClick={() => file.current?.click()}>
              Choose a file
            </button>
            <input
              ref={file}
              type="file"
              hidden
              accept=".env,text/plain"
              onChange={(e) => {
                const chosen = e.target.files?.[0];
                if (chosen) void chosen.text().then(setText);
                e.target.value = '';
              }}
            />
          </div>
          {error && (
            <p className="err" role="alert">
              {error}
            </p>
          )}
        </div>
      )}
    </Dialog>
  );
}
