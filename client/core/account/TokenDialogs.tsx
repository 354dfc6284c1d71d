import { useId, useState, type FormEvent } from 'react';
import { api } from '../api/catalogue.ts';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { Dialog } from '../ui/Dialog';
import { Segmented } from '../ui/Segmented';
import { CopyButton } from './CopyButton';
import type { ApiTokenRecord, MadeToken } from './records.ts';
import { madeLine, TOKEN_ENDS, tokenDays, type TokenEnds } from './token-texts.ts';
import { messageOf } from './use-load.ts';

export const TOKEN_NAME_MAX = 60;

type May = 'change' | 'read';

export function MakeTokenDialog({ onClose, onMade }: { onClose: () => void; onMade: (made: MadeToken) => void }) {
  const formId = useId();
  const [name, setName] = useState('');
  const [may, setMay] = useState<May>('change');
  const [ends, setEnds] = useState<TokenEnds>('90');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ready = name.trim() !== '';

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!ready || busy) return;
    setBusy(true);
    setError(null);
    api.makeApiToken({ name: name.trim(), read_only: may === 'read', days: tokenDays(ends) }).then(
      (made) => onMade(made as unknown as MadeToken),
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, 'The token was not made.'));
      },
    );
  };

  return (
    <Dialog
      title="Make a token"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form={formId} className="btn pri" disabled={!ready || busy}>
            Make the token
          </button>
        </>
      }
    >
      <form id={formId} className="acct-form" onSubmit={submit}>
        <div className="field">
          <label htmlFor={formId + 'n'}>Name</label>
          <input
            id={formId + 'n'}
            className="inp"
            value={name}
            maxLength={TOKEN_NAME_MAX}
            data-autofocus
            onChange={(e) => setName(e.target.value)}
          />
          <p className="hint">To tell it apart later.</p>
        </div>
        <div className="field">
          <span className="label">It may</span>
          <Segmented
            label="It may"
            value={may}
            onChange={setMay}
            options={[
              { value: 'change', label: 'Read and change' },
              { value: 'read', label: 'Only read' },
            ]}
          />
          <p className="hint">
            {may === 'change'
              ? 'Read and change can make tasks, post, start sessions and merge them, as you.'
              : 'Only read can look at everything you may open, and changes nothing.'}
          </p>
        </div>
        <div className="field">
          <span className="label">It ends</span>
          <Segmented label="It ends" value={ends} onChange={setEnds} options={TOKEN_ENDS} />
          <p className="hint">30 days, 90 days, a year, or never.</p>
        </div>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

export function MadeTokenDialog({ made, onClose }: { made: MadeToken; onClose: () => void }) {
  return (
    <Dialog
      title={made.token.name}
      onClose={onClose}
      footer={
        <button type="button" className="btn pri" onClick={onClose}>
          Done
        </button>
      }
    >
      <div className="acct-form">
        <p className="acct-quiet">{madeLine(made.token)}</p>
        <p>
          <strong>Made.</strong> Copy it now: it is not shown again.
        </p>
        <div className="secret-line">
          <code className="secret" aria-label="The token">
            {made.secret}
          </code>
          <CopyButton text={made.secret} />
        </div>
        <p className="hint">
          Put it where your agent or script reads it, in the environment variable <code>DOVREL_TOKEN</code>.
        </p>
      </div>
    </Dialog>
  );
}

export function RemoveTokenDialog({ token, onClose, onRemoved }: { token: ApiTokenRecord; onClose: () => void; onRemoved: () => void }) {
  return (
    <ConfirmDialog
      title={`Remove ${token.name}?`}
      confirm="Remove"
      run={() => api.removeApiToken(token.id)}
      failed={(err) => messageOf(err, 'Could not remove it.')}
      onDone={onRemoved}
      onClose={onClose}
      form
      guard
    >
      <p>Whatever uses it is refused from now on. Make another to take its place.</p>
    </ConfirmDialog>
  );
}
