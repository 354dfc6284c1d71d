// The task page's side panel: state, people, labels, needs, due date, branch, sessions, and either
// "Dore on it" or a note saying why not.
import { Check } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/people.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { agentName } from '../../../agents/sessions/model/agents.ts';
import { Avatar } from '../../people/Avatar.tsx';
import { dueDistance, dueFull } from '../model/due.ts';
import { LABEL_NOT_MADE } from '../pickers/LabelPicker.tsx';
import { labelUses } from '../model/labels.ts';
import { panelLeaseText } from '../model/lease.ts';
import { keyOf, neededBy } from '../model/needs.ts';
import { panelPerson } from '../model/people.ts';
import { refusal } from '../model/refusal.ts';
import { isEditable } from '../model/states.ts';
import { parseLabel, type Label, type Task } from '../model/task.ts';
import { DuePicker } from '../pickers/DuePicker.tsx';
import { LabelChip, LabelPicker } from '../pickers/LabelPicker.tsx';
import { besideAnchor } from '../pickers/place.ts';
import { DoreOnIt } from './DoreOnIt.tsx';
import { branchLine, sessionPill, sideTray, taskPeople, type SessionLike } from './page-rules.ts';
import { StatePill } from './StatePill.tsx';

interface Props {
  projectId: string;
  projectKey: string;
  slug: string;
  task: Task;
  tasks: readonly Task[];
  labels: readonly Label[];
  sessions: readonly SessionLike[];
  messages: Parameters<typeof taskPeople>[1];
  readerId: string | null;
  now: number;
  onNeeds: () => void;
  onFailed: (message: string) => void;
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="side-row">
      <div className="side-label">{label}</div>
      <div className="side-value">{children}</div>
    </div>
  );
}

export function TaskSide({ projectId, projectKey, slug, task, tasks, labels, sessions, messages, readerId, now, onNeeds, onFailed }: Props) {
  const [labelAt, setLabelAt] = useState<HTMLElement | null>(null);
  const [dueAt, setDueAt] = useState<HTMLElement | null>(null);
  const editable = isEditable(task, readerId);
  const person = panelPerson(task, readerId);
  const people = taskPeople(task, messages, sessions);
  const lease = panelLeaseText(task, now);
  const byNumber = new Map(tasks.map((t) => [t.number, t]));
  const needers = neededBy(task.number, tasks);
  const chosen = new Set(task.labels.map((l) => l.id));
  // The server counts a label's tasks; the project's list counts them where it does not say.
  const counted = labelUses(tasks);
  const uses = new Map(labels.map((l) => [l.id, l.tasks ?? counted.get(l.id) ?? 0]));
  const distance = task.due_on ? dueDistance(task.due_on, now) : null;
  const tray = sideTray(task, readerId);
  const open = (n: number) => navigate(routes.task(slug, projectKey, n));
  const act = (run: Promise<unknown>) => run.catch((e: unknown) => onFailed(refusal(e)));

  const toggleLabel = (label: Label) => {
    const next = chosen.has(label.id) ? task.labels.filter((l) => l.id !== label.id).map((l) => l.id) : [...task.labels.map((l) => l.id), label.id];
    void act(api.taskAction(projectId, task.number, 'labels', { label_ids: next }));
  };
  const makeLabel = async (name: string, color: string): Promise<Label> => {
    const made = parseLabel(await api.createLabel(projectId, name, color));
    if (!made) throw new Error(LABEL_NOT_MADE);
    return made;
  };

  return (
    <div className="task-side">
      <Row label="State">
        <StatePill state={task.state} />
        {lease && <span className="side-lease">{lease}</span>}
      </Row>
      <Row label={person.label}>
        {person.person && <Avatar name={person.person.display_name} size={18} />}
        <span>{person.name}</span>
      </Row>
      <Row label="People">
        {people.length === 0 ? (
          <span className="side-quiet">Nobody yet</span>
        ) : (
          <span className="side-people">
            {people.slice(0, 4).map((p: Person) => (
              <span key={p.id} className="side-person">
                <Avatar name={p.display_name} size={18} />
                {p.id === readerId ? 'you' : firstName(p.display_name)}
              </span>
            ))}
          </span>
        )}
      </Row>
      <Row label="Labels">
        {editable ? (
          <button type="button" className="side-pick" aria-label="Labels" onClick={(e) => setLabelAt(e.currentTarget)}>
            {task.labels.length ? task.labels.map((l) => <LabelChip key={l.id} label={l} />) : <span className="side-quiet">None</span>}
          </button>
        ) : task.labels.length ? (
          task.labels.map((l) => <LabelChip key={l.id} label={l} />)
        ) : (
          <span className="side-quiet">None</span>
        )}
      </Row>
      <Row label="Needs">
        {task.needs.length ? (
          <span className="side-keys">
            {task.needs.map((n) => (
              <button key={n} type="button" className="side-key" onClick={() => open(n)}>
                {byNumber.get(n)?.state === 'completed' && <Check size={12} aria-label="completed" />}
                {keyOf(n, byNumber, projectKey)}
              </button>
            ))}
          </span>
        ) : editable && (task.state === 'ready' || task.state === 'waiting') ? (
          <button type="button" className="side-pick side-quiet" onClick={onNeeds}>
            Nothing
          </button>
        ) : (
          <span className="side-quiet">Nothing</span>
        )}
      </Row>
      {needers.length > 0 && (
        <Row label="Needed by">
          <span className="side-keys">
            {needers.map((t) => (
              <button key={t.number} type="button" className="side-key" onClick={() => open(t.number)}>
                {t.key}
              </button>
            ))}
          </span>
        </Row>
      )}
      <Row label="Due">
        {editable ? (
          <button type="button" className="side-pick" aria-label="Due" onClick={(e) => setDueAt(e.currentTarget)}>
            {task.due_on ? dueFull(task.due_on) : <span className="side-quiet">No due date</span>}
          </button>
        ) : (
          <span>{task.due_on ? dueFull(task.due_on) : <span className="side-quiet">No due date</span>}</span>
        )}
        {distance?.late && <span className="pill sm fail">{distance.text}</span>}
      </Row>
      <Row label="Branch">
        <span className={`side-branch${sessions.some((s) => s.branch) ? '' : ' quiet'}`}>{branchLine(sessions)}</span>
      </Row>
      {sessions.length > 0 && (
        <Row label="Sessions">
          <ul className="side-sessions">
            {sessions.slice(0, 4).map((s) => {
              const pill = sessionPill(s, readerId);
              return (
                <li key={s.id}>
                  <button type="button" className="side-session" onClick={() => navigate(routes.session(slug, projectKey, s.id))}>
                    <span>{agentName(s.agent, s.agent_name)}</span>
                    <span className={`pill sm ${pill.tone}`}>{pill.text}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        </Row>
      )}
      {tray.kind === 'dore' ? (
        <DoreOnIt projectId={projectId} projectKey={projectKey} slug={slug} task={task} readerId={readerId} />
      ) : (
        <p className="side-note">{tray.text}</p>
      )}
      {labelAt && (
        <Popover label="Labels" kind="task-pop" style={besideAnchor(labelAt, 296)} onClose={() => setLabelAt(null)}>
          <LabelPicker labels={labels} chosen={chosen} uses={(l) => uses.get(l.id) ?? 0} onToggle={toggleLabel} onMake={makeLabel} />
        </Popover>
      )}
      {dueAt && (
        <Popover label="Due date" kind="task-pop" style={besideAnchor(dueAt, 276)} onClose={() => setDueAt(null)}>
          <DuePicker
            value={task.due_on}
            now={now}
            onPick={(day) => {
              setDueAt(null);
              void act(api.taskAction(projectId, task.number, 'due', { due_on: day }));
            }}
          />
        </Popover>
      )}
    </div>
  );
}

