// The dialogs of the context: write a memory line, edit one, record a decision.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { parseTasks, type Task } from '../../tasks/model/index.ts';
import type { MemoryEntry } from '../model/read.ts';
import { failure } from './use-record.ts';

const LINE_MAX = 2000;

function useSend(fallback: string, onClose: () => void) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async (call: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      await call();
      onClose();
    } catch (err) {
      setError(failure(err, fallback));
      setBusy(false);
    }
  };
  return { busy, error, run };
}

const ErrorLine = ({ text }: { text: string | null }) =>
  text ? (
    <p className="rec-error" role="alert">
      {text}
    </p>
  ) : null;

export function WriteMemoryDialog({ project, onClose }: { project: Project; onClose: () => void }) {
  const [text, setText] = useState('');
  const send = useSend('Could not add it.', onClose);
  return (
    <Dialog
      title="Write a memory"
      description={`A short fact every agent in ${project.name} should know before it starts.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={send.busy || !text.trim()} onClick={() => void send.run(() => api.writeMemory(project.id, { text: text.trim() }))}>
            Add memory
          </button>
        </>
      }
    >
      <div className="field">
        <label htmlFor="rec-memory">Memory</label>
        <textarea id="rec-memory" className="inp" rows={4} maxLength={LINE_MAX} autoFocus value={text} onChange={(e) => setText(e.target.value)} />
      </div>
      <p className="rec-quiet">A person wrote it, so it is accepted at once.</p>
      <ErrorLine text={send.error} />
    </Dialog>
  );
}

export function EditMemoryDialog({ project, line, onClose }: { project: Project; line: MemoryEntry; onClose: () => void }) {
  const [text, setText] = useState(line.text);
  const send = useSend('Could not save it.', onClose);
  return (
    <Dialog
      title="Edit the memory"
      description={line.state === 'suggested' ? 'Say it so it makes sense on its own. It still waits for someone to accept it.' : 'Say it so it makes sense on its own.'}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={send.busy || !text.trim() || text === line.text} onClick={() => void send.run(() => api.editMemory(project.id, line.id, text.trim()))}>
            Save
          </button>
        </>
      }
    >
      <div className="field">
        <label htmlFor="rec-edit">Memory</label>
        <textarea id="rec-edit" className="inp" rows={4} maxLength={LINE_MAX} autoFocus value={text} onChange={(e) => setText(e.target.value)} />
      </div>
      <ErrorLine text={send.error} />
    </Dialog>
  );
}

export function RecordDecisionDialog({ project, onClose }: { project: Project; onClose: () => void }) {
  const [text, setText] = useState('');
  const [task, setTask] = useState<string>('');
  const [tasks, setTasks] = useState<Task[]>([]);
  const send = useSend('Could not record it.', onClose);
  useEffect(() => {
    let live = true;
    api.tasks(project.id).then((a) => live && setTasks(parseTasks(a)), () => undefined);
    return () => {
      live = false;
    };
  }, [project.id]);
  return (
    <Dialog
      title="Write a decision"
      description={`Say what was settled, in a sentence or two. Every agent in ${project.name} is told it.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn pri"
            disabled={send.busy || !text.trim()}
            onClick={() => void send.run(() => api.recordDecision(project.id, text.trim(), task ? Number(task) : null))}
          >
            Record a decision
          </button>
        </>
      }
    >
      <div className="field">
        <label htmlFor="rec-decision">Decision</label>
        <textarea id="rec-decision" className="inp" rows={4} maxLength={LINE_MAX} autoFocus value={text} onChange={(e) => setText(e.target.value)} />
        <span className="rec-quiet">Write it so it makes sense without the discussion.</span>
      </div>
      <div className="field">
        <label htmlFor="rec-task">Task, if it is about one</label>
        <select id="rec-task" className="inp" value={task} onChange={(e) => setTask(e.target.value)}>
          <option value="">No task</option>
          {tasks.map((t) => (
            <option key={t.number} value={t.number}>
              {t.key} {t.title}
            </option>
          ))}
        </select>
      </div>
      <ErrorLine text={send.error} />
    </Dialog>
  );
}
