// "Only the people added?": who keeps the project, who loses it and what they have there, with a
// way to add each one instead.
import { useState } from 'react';
import { messageOf } from '../../core/account/use-load.ts';
import { avatarTint, initial } from '../../core/format/index.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { GENERAL_TEXTS as T, type ClosingDialog } from './general-rules.ts';

interface Props {
  dialog: ClosingDialog;
  onAdd: (email: string) => Promise<void>;
  onConfirm: () => Promise<boolean>;
  onClose: () => void;
}

export function ClosingDialogView({ dialog, onAdd, onConfirm, onClose }: Props) {
  const [busy, setBusy] = useState<string | null>(null);
  const [failed, setFailed] = useState<{ id: string; text: string } | null>(null);
  const add = (id: string, email: string) => {
    setBusy(id);
    setFailed(null);
    onAdd(email).then(
      () => setBusy(null),
      (err: unknown) => {
        setBusy(null);
        setFailed({ id, text: messageOf(err, 'They were not added.') });
      },
    );
  };
  return (
    <Dialog
      title={T.dialogTitle}
      onClose={onClose}
      size="md"
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn pri"
            disabled={busy !== null}
            onClick={() => {
              setBusy('confirm');
              void onConfirm().then(() => onClose());
            }}
          >
            {T.dialogConfirm}
          </button>
        </>
      }
    >
      <div className="gen-close">
        <p>{dialog.keeps}</p>
        <h3>{dialog.loses}</h3>
        {dialog.losers.length > 0 && (
          <ul className="gen-losers">
            {dialog.losers.map((l) => (
              <li key={l.id}>
                <span className={`av sm ${avatarTint(l.name)}`} aria-hidden>
                  {initial(l.name)}
                </span>
                <span className="gen-loser-text">
                  <strong>{l.name}</strong>
                  <span className="muted">{l.what}</span>
                  {failed?.id === l.id && <span className="gen-fail" role="alert">{failed.text}</span>}
                </span>
                <button type="button" className="btn sm" disabled={busy !== null || l.email === ''} onClick={() => add(l.id, l.email)}>
                  {T.addInstead}
                </button>
              </li>
            ))}
          </ul>
        )}
        <p className="muted">{T.dialogNote}</p>
      </div>
    </Dialog>
  );
}
