// Throwing the branch's work away, after saying what goes with it.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { readBranchState, THROW_FAILED, throwAwayTexts, type BranchState } from '../model/actions.ts';
import type { ReviewSession } from '../model/session.ts';

export function ThrowAwayDialog({ session, onClose, onDone }: { session: ReviewSession; onClose: () => void; onDone: () => void }) {
  const [branch, setBranch] = useState<BranchState | null>(null);
  const [busy, setBusy] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  useEffect(() => {
    // What it loses is told when the branch can be read; the dialog works without it.
    api.sessionBranch(session.id).then((a) => setBranch(readBranchState(a)), () => undefined);
  }, [session.id]);
  const t = throwAwayTexts(session, branch);
  const go = () => {
    setBusy(true);
    setRefusal(null);
    api.discardSession(session.id).then(onDone, (e: unknown) => {
      setBusy(false);
      setRefusal(e instanceof Error && e.message ? e.message : THROW_FAILED);
    });
  };
  return (
    <Dialog
      title={t.title}
      onClose={onClose}
      size="sm"
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn danger" disabled={busy} onClick={go}>
            {t.button}
          </button>
        </>
      }
    >
      <p>{t.lead}</p>
      <p className="muted">{t.note}</p>
      {refusal && <p className="rv-error" role="alert">{refusal}</p>}
    </Dialog>
  );
}
