// The dialogs a drop on the board opens: block on a person, answer and unblock, complete.
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import type { BoardTask } from './rules/task-record.ts';

export type MoveDialog = { kind: 'block' | 'unblock' | 'complete'; task: BoardTask };

const FAILED = 'That did not work.';
const failure = (e: unknown) => (e instanceof Error && e.message ? e.message : FAILED);
/** Notes are trimmed; an empty optional note is sent as null. */
const note = (text: string): string | null => (text.trim() ? text.trim() : null);

interface Props {
  dialog: MoveDialog;
  projectId: string;
  meId: string;
  members: readonly Person[];
  onClose: () => void;
}

export function MoveDialogView({ dialog, projectId, meId, members, onClose }: Props) {
  const { task } = dialog;
  const [text, setText] = useState('');
  const [person, setPerson] = useState(() => members.find((m) => m.id !== meId)?.id ?? '');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const send = async () => {
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      if (dialog.kind === 'block') await api.blockTask(projectId, task.number, person, text.trim());
      else await api.taskAction(projectId, task.number, dialog.kind, { note: note(text) });
      onClose();
    } catch (e) {
      setError(failure(e));
      setBusy(false);
    }
  };
  const ready = dialog.kind !== 'block' || (person !== '' && text.trim() !== '');
  const button = dialog.kind === 'block' ? 'Block' : dialog.kind === 'unblock' ? 'Unblock' : 'Complete';
  const title =
    dialog.kind === 'block' ? `Block ${task.key} on a person` : dialog.kind === 'unblock' ? `Answer and unblock ${task.key}` : `Complete ${task.key}`;
  const description =
    dialog.kind === 'block'
      ? 'The task waits for them. It shows in their inbox, and whoever holds it keeps it.'
      : dialog.kind === 'unblock'
        ? 'Your answer is written to the task’s history. Whoever held the task gets it back.'
        : 'Tasks that need this one become ready.';
  const field = dialog.kind === 'block' ? 'What do you need from them?' : dialog.kind === 'unblock' ? 'Your answer' : 'What was done';
  const placeholder =
    dialog.kind === 'block' ? 'Keep expired invites, or delete them?' : dialog.kind === 'unblock' ? 'Keep them and mark them expired.' : 'Optional. A line for the history.';
  return (
    <Dialog
      title={title}
      description={description}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={!ready || busy} onClick={() => void send()}>
            {button}
          </button>
        </>
      }
    >
      {dialog.kind === 'unblock' && (
        <div className="tb-question">
          <div className="label">{task.holder ? `${task.holder.id === meId ? 'You' : task.holder.display_name} asked` : 'The question'}</div>
          <div>{task.block_reason}</div>
        </div>
      )}
      {dialog.kind === 'block' && (
        <label className="field">
          <span className="label">Waiting for</span>
          <select className="inp" value={person} onChange={(e) => setPerson(e.target.value)}>
            {members.map((m) => (
              <option key={m.id} value={m.id}>
                {m.id === meId ? `${m.display_name} (you)` : m.display_name}
              </option>
            ))}
          </select>
        </label>
      )}
      <label className="field">
        <span className="label">{field}</span>
        <textarea className="inp" rows={3} maxLength={2000} placeholder={placeholder} value={text} onChange={(e) => setText(e.target.value)} data-autofocus />
      </label>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
