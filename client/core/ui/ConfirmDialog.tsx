import { useState, type ReactNode } from 'react';
import { Dialog } from './Dialog';

interface ConfirmDialogProps {
  title: string;
  /** The confirm button's words, e.g. "Remove". */
  confirm: string;
  /** Does the removal; the dialog closes once it has worked. */
  run: () => Promise<unknown>;
  /** The words shown in the dialog when it did not work. */
  failed: (err: unknown) => string;
  /** Called after it worked, before the dialog closes. */
  onDone?: () => void;
  onClose: () => void;
  /** What confirming does, in a sentence or two. */
  children: ReactNode;
  /** Laid out like the account pages' forms, with a quiet Cancel. */
  form?: boolean;
  /** The confirm button waits while the request is out; a failure is announced and cleared on the next try. */
  guard?: boolean;
}

// A small dialog that asks before something is removed for good: Cancel first (it takes focus), the red button last.
export function ConfirmDialog({ title, confirm, run, failed, onDone, onClose, children, form = false, guard = false }: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const go = () => {
    if (guard) {
      setBusy(true);
      setError(null);
    }
    run().then(
      () => {
        onDone?.();
        onClose();
      },
      (err: unknown) => {
        if (guard) setBusy(false);
        setError(failed(err));
      },
    );
  };
  const fault =
    error &&
    (guard ? (
      <p className="err" role="alert">
        {error}
      </p>
    ) : (
      <p className="err">{error}</p>
    ));
  return (
    <Dialog
      title={title}
      size="sm"
      onClose={onClose}
      footer={
        <>
          <button type="button" className={form ? 'btn ghost' : 'btn'} onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri danger" disabled={busy} onClick={go}>
            {confirm}
          </button>
        </>
      }
    >
      {form ? (
        <div className="acct-form">
          {children}
          {fault}
        </div>
      ) : (
        <>
          {children}
          {fault}
        </>
      )}
    </Dialog>
  );
}
