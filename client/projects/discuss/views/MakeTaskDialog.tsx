// "Make a task from this message": the thread's first message becomes a task that keeps the thread.
import { useEffect, useMemo, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { clockTime } from '../../../core/format/time.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { firstName } from '../../../core/format/people.ts';
import { refusal } from '../../messages/index.ts';
import { parseLabels, parseTasks, type Label, type Task } from '../../tasks/model/index.ts';
import { needsText } from '../model/make-task.ts';
import { taskTitleFrom } from '../model/task-title.ts';
import type { Thread } from '../model/thread.ts';

interface Props {
  project: Project;
  thread: Thread;
  readerId: string | null;
  onClose: () => void;
}

export function MakeTaskDialog({ project, thread, readerId, onClose }: Props) {
  const { members } = useFrame();
  const first = thread.first_message;
  const [title, setTitle] = useState(() => taskTitleFrom(thread.title || first?.body || ''));
  const [tasks, setTasks] = useState<Task[]>([]);
  const [labels, setLabels] = useState<Label[]>([]);
  const [needs, setNeeds] = useState<number[]>([]);
  const [chosen, setChosen] = useState<string[]>([]);
  const [assignee, setAssignee] = useState<string | null>(null);
  const [keep, setKeep] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    api.tasks(project.id).then((a) => live && setTasks(parseTasks(a)), () => undefined);
    api.labels(project.id).then((a) => live && setLabels(parseLabels(a)), () => undefined);
    return () => {
      live = false;
    };
  }, [project.id]);

  const next = tasks.reduce((n, t) => Math.max(n, t.number), 0) + 1;
  const candidates = useMemo(() => tasks.filter((t) => t.state !== 'completed' && t.state !== 'cancelled'), [tasks]);
  const people = members.filter((m) => m.role !== 'guest');
  const author = first?.author ? (first.author.id === readerId ? 'You' : first.author.display_name) : 'Someone';

  const make = () => {
    if (busy) return;
    setBusy(true);
    setError(null);
    api.threadToTask(project.id, thread.id, { title: title.trim() || null, assignee_id: assignee, labels: chosen, needs, keep_thread: keep }).then(
      () => {
        setBusy(false);
        notice({ tone: 'green', title: 'Task made', detail: `${project.key}-${next} in ${project.name}` });
        onClose();
      },
      (e: unknown) => {
        setBusy(false);
        setError(refusal(e, 'Could not make the task.'));
      },
    );
  };

  return (
    <Dialog
      title="Make a task from this message"
      description={`It will be ${project.key}-${next} in ${project.name}.`}
      onClose={onClose}
      footer={
        <>
          {error && (
            <p className="msg-err" role="alert">
              {error}
            </p>
          )}
          <button type="button" className="btn sm" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri sm" disabled={busy} onClick={make}>
            Make the task
          </button>
        </>
      }
    >
      <div className="dmake">
        {first && (
          <blockquote className="dmake-quote">
            <div className="dmake-who">
              <strong>{author}</strong> <span>{clockTime(first.created_at)} in Discuss</span>
            </div>
            <p>{first.body.slice(0, 400)}</p>
          </blockquote>
        )}
        <label className="field">
          <span>Title</span>
          <input className="inp" value={title} maxLength={200} onChange={(e) => setTitle(e.target.value)} />
        </label>
        <fieldset className="dmake-set">
          <legend>{needsText(needs, tasks)}</legend>
          <p className="dmake-note">It waits until these are complete</p>
          {candidates.length === 0 ? (
            <p className="dmake-empty">There are no other open tasks in this project.</p>
          ) : (
            <div className="dmake-list">
              {candidates.map((t) => (
                <label key={t.id} className="dmake-check">
                  <input type="checkbox" checked={needs.includes(t.number)} onChange={(e) => setNeeds((n) => (e.target.checked ? [...n, t.number] : n.filter((x) => x !== t.number)))} />
                  <span className="chip">{t.key}</span> {t.title}
                </label>
              ))}
            </div>
          )}
        </fieldset>
        <fieldset className="dmake-set">
          <legend>Label</legend>
          {labels.length === 0 ? (
            <p className="dmake-empty">This project has no labels yet. New task makes them.</p>
          ) : (
            <div className="dmake-list">
              {labels.map((l) => (
                <label key={l.id} className="dmake-check">
                  <input type="checkbox" checked={chosen.includes(l.id)} onChange={(e) => setChosen((c) => (e.target.checked ? [...c, l.id] : c.filter((x) => x !== l.id)))} />
                  {l.name}
                </label>
              ))}
            </div>
          )}
        </fieldset>
        <label className="field">
          <span>{assignee === null ? 'Anyone' : assignee === readerId ? 'You' : firstName(people.find((p) => p.user.id === assignee)?.user.display_name)}</span>
          <select className="inp" aria-label="Who it is for" value={assignee ?? ''} onChange={(e) => setAssignee(e.target.value || null)}>
            <option value="">Anyone, a person or an agent</option>
            <optgroup label="Or give it to one">
              {people.map((p) => (
                <option key={p.user.id} value={p.user.id}>
                  {p.user.id === readerId ? 'You' : p.user.display_name}
                </option>
              ))}
            </optgroup>
          </select>
        </label>
        <label className="dmake-check">
          <input type="checkbox" checked={keep} onChange={(e) => setKeep(e.target.checked)} />
          {keep ? 'Keep the thread linked; its replies stay with the task' : 'Keep the thread linked; the task starts its own conversation instead'}
        </label>
      </div>
    </Dialog>
  );
}
