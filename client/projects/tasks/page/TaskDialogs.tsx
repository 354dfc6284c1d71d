// The task's dialogs: each submits once, shows the server's message under its field and closes once
// the server said yes. The page redraws from the server's event, not from what was typed.
import { useState, type ReactNode } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { STATE_INFO } from '../model/states.ts';
import { needsChoices } from '../model/needs.ts';
import { ACTION_FAILED, refusal } from '../model/refusal.ts';
import type { Task } from '../model/task.ts';
import { cleanNote, cleanTitle, DESCRIPTION_MAX, editChanges, NOTE_MAX, TITLE_MAX } from '../model/words.ts';
import { PersonPicker } from '../pickers/PersonPicker.tsx';
import { firstOther } from '../pickers/rules.ts';
import { questionHeading } from './page-rules.ts';

export type DialogKind = 'block' | 'unblock' | 'complete' | 'fail' | 'edit' | 'needs' | 'assign';

interface Common {
  projectId: string;
  task: Task;
  readerId: string | null;
  onClose: () => void;
}

function useSubmit(onClose: () => void) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const submit = (send: () => Promise<unknown>) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    send().then(onClose, (e: unknown) => {
      setBusy(false);
      setError(refusal(e, ACTION_FAILED));
    });
  };
  return { busy, error, submit };
}

function Frame({ title, text, onClose, children, button, danger, disabled, busy, onSubmit }: {
  title: string;
  text: string;
  onClose: () => void;
  children: ReactNode;
  button: string;
  danger?: boolean;
  disabled?: boolean;
  busy: boolean;
  onSubmit: () => void;
}) {
  return (
    <Dialog
      title={title}
      description={text}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="task-dialog-form" className={`btn pri${danger ? ' danger' : ''}`} disabled={disabled || busy}>
            {button}
          </button>
        </>
      }
    >
      <form
        id="task-dialog-form"
        className="task-dlg"
        onSubmit={(e) => {
          e.preventDefault();
          if (!disabled) onSubmit();
        }}
      >
        {children}
      </form>
    </Dialog>
  );
}

function Err({ error }: { error: string | null }) {
  return error ? (
    <p className="err" role="alert">
      {error}
    </p>
  ) : null;
}

function NoteField({ label, placeholder, value, onChange, required, error }: { label: string; placeholder: string; value: string; onChange: (v: string) => void; required?: boolean; error: string | null }) {
  return (
    <div className="field">
      <label htmlFor="task-note">{label}</label>
      <textarea id="task-note" className="inp" autoFocus rows={4} maxLength={NOTE_MAX} placeholder={placeholder} value={value} required={required} onChange={(e) => onChange(e.target.value)} />
      <Err error={error} />
    </div>
  );
}

function BlockDialog({ projectId, task, readerId, onClose, people }: Common & { people: readonly Person[] }) {
  const [who, setWho] = useState<string | null>(() => firstOther(people, readerId));
  const [reason, setReason] = useState('');
  const { busy, error, submit } = useSubmit(onClose);
  const ok = who !== null && reason.trim() !== '';
  return (
    <Frame
      title={`Block ${task.key} on a person`}
      text="The task waits for them. It shows in their inbox, and whoever holds it keeps it."
      onClose={onClose}
      button="Block"
      disabled={!ok}
      busy={busy}
      onSubmit={() => submit(() => api.blockTask(projectId, task.number, who!, reason.trim()))}
    >
      <div className="field">
        <span className="label">Waiting for</span>
        <PersonPicker people={people} readerId={readerId} value={who} onPick={setWho} label="Waiting for" />
      </div>
      <div className="field">
        <label htmlFor="task-reason">What do you need from them?</label>
        <textarea id="task-reason" className="inp" rows={3} maxLength={NOTE_MAX} placeholder="Keep expired invites, or delete them?" value={reason} onChange={(e) => setReason(e.target.value)} />
        <Err error={error} />
      </div>
    </Frame>
  );
}

function UnblockDialog({ projectId, task, onClose }: Common) {
  const [note, setNote] = useState('');
  const { busy, error, submit } = useSubmit(onClose);
  return (
    <Frame
      title={`Answer and unblock ${task.key}`}
      text="Your answer is written to the task's history. Whoever held the task gets it back."
      onClose={onClose}
      button="Unblock"
      busy={busy}
      onSubmit={() => submit(() => api.taskAction(projectId, task.number, 'unblock', { note: cleanNote(note) }))}
    >
      <div className="task-question">
        <div className="task-question-head">{questionHeading(task)}</div>
        <p>{task.block_reason}</p>
      </div>
      <NoteField label="Your answer" placeholder="Keep them and mark them expired." value={note} onChange={setNote} error={error} />
    </Frame>
  );
}

function NoteDialog({ projectId, task, onClose, kind }: Common & { kind: 'complete' | 'fail' }) {
  const [note, setNote] = useState('');
  const { busy, error, submit } = useSubmit(onClose);
  const failing = kind === 'fail';
  return (
    <Frame
      title={failing ? `Mark ${task.key} as failed` : `Complete ${task.key}`}
      text={failing ? 'It can be reopened later.' : 'Tasks that need this one become ready.'}
      onClose={onClose}
      button={failing ? 'Mark as failed' : 'Complete'}
      danger={failing}
      disabled={failing && cleanNote(note) === null}
      busy={busy}
      onSubmit={() => submit(() => api.taskAction(projectId, task.number, kind, { note: cleanNote(note) }))}
    >
      <NoteField
        label={failing ? 'Why it failed' : 'What was done'}
        placeholder={failing ? 'The mailer is being moved this week.' : 'Optional. A line for the history.'}
        value={note}
        onChange={setNote}
        required={failing}
        error={error}
      />
    </Frame>
  );
}

function EditDialog({ projectId, task, onClose }: Common) {
  const [title, setTitle] = useState(task.title);
  const [description, setDescription] = useState(task.description);
  const { busy, error, submit } = useSubmit(onClose);
  const changes = editChanges(task, { title, description });
  const blankTitle = cleanTitle(title) === '';
  return (
    <Frame
      title={`Edit ${task.key}`}
      text="Everyone in the project sees the change. History keeps that it was edited."
      onClose={onClose}
      button="Save"
      disabled={changes === null || blankTitle}
      busy={busy}
      onSubmit={() => changes && submit(() => api.taskAction(projectId, task.number, 'edit', changes))}
    >
      <div className="field">
        <label htmlFor="task-title">Title</label>
        <input id="task-title" className="inp" autoFocus maxLength={TITLE_MAX} value={title} required onChange={(e) => setTitle(e.target.value.replace(/[\r\n]+/g, ' '))} />
      </div>
      <div className="field">
        <label htmlFor="task-description">Description</label>
        <textarea id="task-description" className="inp task-desc-edit" rows={10} maxLength={DESCRIPTION_MAX} placeholder="What done looks like, and anything an agent should know" value={description} onChange={(e) => setDescription(e.target.value)} />
        <Err error={error} />
      </div>
    </Frame>
  );
}

function NeedsDialog({ projectId, task, onClose, tasks }: Common & { tasks: readonly Task[] }) {
  const [needs, setNeeds] = useState<Set<number>>(() => new Set(task.needs));
  const { busy, error, submit } = useSubmit(onClose);
  const choices = needsChoices(task.number, tasks);
  const toggle = (n: number) =>
    setNeeds((held) => {
      const next = new Set(held);
      if (next.has(n)) next.delete(n);
      else next.add(n);
      return next;
    });
  return (
    <Frame
      title={`What ${task.key} needs`}
      text="A task that needs others waits until they are completed, then becomes ready by itself."
      onClose={onClose}
      button="Save"
      busy={busy}
      onSubmit={() => submit(() => api.taskAction(projectId, task.number, 'needs', { needs: [...needs].sort((a, b) => a - b) }))}
    >
      <div className="task-needs-list" role="group" aria-label={`What ${task.key} needs`}>
        {choices.map((t) => (
          <label key={t.number} className="task-need-choice">
            <input type="checkbox" checked={needs.has(t.number)} onChange={() => toggle(t.number)} />
            <span className="task-key">{t.key}</span>
            <span className="task-need-title">{t.title}</span>
            <span className={`pill sm ${STATE_INFO[t.state].smallTone}`}>{STATE_INFO[t.state].short}</span>
          </label>
        ))}
      </div>
      <p className="hint">It stays Waiting until each of these is completed.</p>
      <Err error={error} />
    </Frame>
  );
}

function AssignDialog({ projectId, task, readerId, onClose, people }: Common & { people: readonly Person[] }) {
  const [who, setWho] = useState<string | null>(task.assignee?.id ?? null);
  const { busy, error, submit } = useSubmit(onClose);
  return (
    <Frame
      title={`Who ${task.key} is for`}
      text="When a task is for someone, only they can claim it. A change is written to History."
      onClose={onClose}
      button="Save"
      busy={busy}
      onSubmit={() => submit(() => api.taskAction(projectId, task.number, 'assign', { assignee_id: who }))}
    >
      <div className="field">
        <span className="label">For</span>
        <PersonPicker people={people} readerId={readerId} value={who} onPick={setWho} withAnyone label="For" />
        <Err error={error} />
      </div>
    </Frame>
  );
}

export function TaskDialog(props: Common & { kind: DialogKind; people: readonly Person[]; tasks: readonly Task[] }) {
  switch (props.kind) {
    case 'block':
      return <BlockDialog {...props} />;
    case 'unblock':
      return <UnblockDialog {...props} />;
    case 'complete':
    case 'fail':
      return <NoteDialog {...props} kind={props.kind} />;
    case 'edit':
      return <EditDialog {...props} />;
    case 'needs':
      return <NeedsDialog {...props} />;
    case 'assign':
      return <AssignDialog {...props} />;
  }
}
