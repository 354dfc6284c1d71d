// Merging the branch into its base: read the branch, the form, then what came of it (clashes, a
// base folder with work in progress, a refusal); success closes with a toast.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import {
  ASK_FAILED,
  BRANCH_FAILED,
  baseName,
  blockedTexts,
  conflictTexts,
  mergeForm,
  mergeMessage,
  mergeNote,
  mergeResult,
  mergedToast,
  MESSAGE_MAX,
  readBranchState,
  readOutcome,
  READING_BRANCH,
  type BranchState,
  type MergeResult,
} from '../model/actions.ts';
import { isLive, type ReviewSession } from '../model/session.ts';

type Step = { kind: 'reading' } | { kind: 'failed'; text: string } | { kind: 'form'; branch: BranchState } | MergeResult;

const message = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

export function MergeDialog({ session, totals, onClose, onMerged, onAsked }: {
  session: ReviewSession;
  totals: { added: number; removed: number };
  onClose: () => void;
  /** Merged: the toast and where to go next are the page's. */
  onMerged: (toast: { title: string; detail: string }) => void;
  /** The agent was asked to fix the clashes; `sessionId` is where its answer comes. */
  onAsked: (sessionId: string, continued: boolean) => void;
}) {
  const [step, setStep] = useState<Step>({ kind: 'reading' });
  const [branch, setBranch] = useState<BranchState | null>(null);
  const [text, setText] = useState(() => (session.task ? `${session.task.key}: ${session.task.title}` : session.title));
  const [squash, setSquash] = useState(true);
  const [remove, setRemove] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const read = () => {
    setStep({ kind: 'reading' });
    api.sessionBranch(session.id).then(
      (answer) => {
        const b = readBranchState(answer);
        if (!b) return setStep({ kind: 'failed', text: BRANCH_FAILED });
        setBranch(b);
        setStep(b.blocked ? { kind: 'blocked', state: b } : { kind: 'form', branch: b });
      },
      () => setStep({ kind: 'failed', text: BRANCH_FAILED }),
    );
  };
  useEffect(read, [session.id]);

  const base = baseName(session, branch);
  const merge = () => {
    setBusy(true);
    setError(null);
    api.mergeSession(session.id, { message: mergeMessage(text), squash, remove }).then(
      (answer) => {
        setBusy(false);
        const result = mergeResult(readOutcome(answer));
        if (result.kind === 'merged') onMerged(mergedToast(session, base, result.commit, result.removed));
        else setStep(result);
      },
      (e: unknown) => {
        setBusy(false);
        setStep({ kind: 'refused', text: message(e, 'It did not merge.') });
      },
    );
  };

  const askToFix = (files: string[]) => {
    const prompt = conflictTexts(base, files).prompt;
    setBusy(true);
    setError(null);
    const ask = isLive(session.state)
      ? api.prompt(session.id, { text: prompt }).then(() => onAsked(session.id, false))
      : api.continueSession(session.id).then(async (next) => {
          await api.prompt(next.id, { text: prompt });
          onAsked(next.id, true);
        });
    ask.catch((e: unknown) => {
      setBusy(false);
      setError(message(e, ASK_FAILED));
    });
  };

  if (step.kind === 'reading' || step.kind === 'failed') {
    return (
      <Dialog title={`Merge ${session.title} into ${base}?`} onClose={onClose} size="md">
        <p className={step.kind === 'failed' ? 'rv-error' : 'muted'} role={step.kind === 'failed' ? 'alert' : 'status'}>
          {step.kind === 'failed' ? step.text : READING_BRANCH}
        </p>
      </Dialog>
    );
  }

  if (step.kind === 'conflicts') {
    const t = conflictTexts(base, step.files);
    return (
      <Dialog
        title={t.title}
        onClose={onClose}
        footer={
          <>
            <button type="button" className="btn" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn pri" disabled={busy} onClick={() => askToFix(step.files)}>
              Ask the agent to fix it
            </button>
          </>
        }
      >
        <p>
          {t.lead} {t.nothing}
        </p>
        <h3 className="rv-sub">Clashing files</h3>
        <ChangedFiles files={step.files} note="changed on both" />
        <p className="rv-quote">{t.prompt}</p>
        {error && <p className="rv-error" role="alert">{error}</p>}
      </Dialog>
    );
  }

  if (step.kind === 'blocked') {
    const t = blockedTexts(session, step.state);
    return (
      <Dialog
        title={t.title}
        onClose={onClose}
        footer={
          <>
            <button type="button" className="btn" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn pri" onClick={read}>
              Check again
            </button>
          </>
        }
      >
        <p>{t.lead}</p>
        <ChangedFiles files={step.state.base_uncommitted} note="changed" />
        <p>{t.after}</p>
      </Dialog>
    );
  }

  if (step.kind === 'refused' || step.kind === 'merged') {
    return (
      <Dialog title={`Merge ${session.title} into ${base}?`} onClose={onClose}>
        <p className="rv-error" role="alert">
          {step.kind === 'refused' ? step.text : ''}
        </p>
      </Dialog>
    );
  }

  const f = mergeForm(session, step.branch, totals);
  return (
    <Dialog
      title={f.title}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={busy} onClick={merge}>
            {f.button}
          </button>
        </>
      }
    >
      <dl className="rv-facts">
        <dt>Branch</dt>
        <dd>{f.branch}</dd>
        <dt>Changes</dt>
        <dd>
          {f.changes} <span className="add">+{totals.added}</span> <span className="del">−{totals.removed}</span>
        </dd>
        <dt>Where</dt>
        <dd>{f.where}</dd>
      </dl>
      <label className="rv-field">
        <span>Commit message</span>
        <textarea className="inp" rows={2} maxLength={MESSAGE_MAX} value={text} onChange={(e) => setText(e.target.value)} />
        <span className="muted">{f.messageHint}</span>
      </label>
      <label className="rv-switch">
        <input type="checkbox" checked={squash} onChange={(e) => setSquash(e.target.checked)} />
        <span>As one commit</span>
        {!squash && <span className="muted">{f.squashOff}</span>}
      </label>
      <label className="rv-switch">
        <input type="checkbox" checked={remove} onChange={(e) => setRemove(e.target.checked)} />
        <span>Remove the branch and its worktree</span>
        {!remove && <span className="muted">{f.removeOff}</span>}
      </label>
      <p className="rv-note">{mergeNote(session, base, remove)}</p>
    </Dialog>
  );
}

function ChangedFiles({ files, note }: { files: readonly string[]; note: string }) {
  return (
    <ul className="rv-files-list">
      {files.map((f) => (
        <li key={f}>
          <code>{f}</code> <span className="muted">{note}</span>
        </li>
      ))}
    </ul>
  );
}
