// "Pick up a task" beside the new-session box: the ready tasks, or mine, each with its due text.
import { useState } from 'react';
import { Segmented } from '../../../core/ui/Segmented.tsx';

export interface PickTask {
  number: number;
  key: string;
  title: string;
  state: string;
  description?: string | null;
  labels?: ({ name?: string } | string)[];
  due?: string | null;
  assignee?: { id: string } | null;
  claimed_by?: { id: string } | null;
  needs?: { key: string; state: string }[];
}

const shortWeekday = new Intl.DateTimeFormat('en-US', { weekday: 'short' });
const monthDay = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });

/** "After <keys>" while tasks it needs are unfinished, "No date", the weekday within 7 days, else the date. */
export function dueText(task: PickTask, now: number): string {
  const open = (task.needs ?? []).filter((n) => n.state !== 'done' && n.state !== 'cancelled');
  if (open.length > 0) return `After ${open.map((n) => n.key).join(', ')}`;
  if (!task.due) return 'No date';
  const [y, m, d] = task.due.split('-').map(Number);
  const at = new Date(y, (m || 1) - 1, d || 1);
  const days = (at.getTime() - now) / 86_400_000;
  return days >= -1 && days < 7 ? shortWeekday.format(at) : monthDay.format(at);
}

export function TaskPicker({ tasks, meId, picked, onPick, now }: { tasks: PickTask[] | null; meId: string; picked: number | null; onPick: (task: PickTask | null) => void; now: number }) {
  const [tab, setTab] = useState<'ready' | 'mine'>('ready');
  const ready = (tasks ?? []).filter((t) => t.state === 'ready');
  const mine = (tasks ?? []).filter(
    (t) => (t.state === 'ready' && (t.assignee?.id === meId || t.claimed_by?.id === meId)) || (t.state === 'claimed' && t.claimed_by?.id === meId),
  );
  const shown = tab === 'ready' ? ready : mine;
  return (
    <aside className="task-pick" aria-label="Pick up a task">
      <h3>Pick up a task</h3>
      <p className="muted">A task gives the agent its words, labels and what it needs. Its session shows on the task.</p>
      <Segmented
        label="Which tasks"
        size="sm"
        value={tab}
        onChange={setTab}
        options={[
          { value: 'ready', label: `Ready ${ready.length}` },
          { value: 'mine', label: 'Mine' },
        ]}
      />
      {shown.length === 0 ? (
        <p className="muted">{tab === 'ready' ? 'Nothing is ready to pick up. Say what to change instead.' : 'No task is yours to start on.'}</p>
      ) : (
        <ul>
          {shown.map((t) => {
            const on = picked === t.number;
            return (
              <li key={t.number} className={on ? 'on' : ''}>
                <span className="chip key">{t.key}</span>
                <span className="task-pick-title">{t.title}</span>
                <span className="muted task-pick-due">{dueText(t, now)}</span>
                <button type="button" className={`btn sm${on ? ' on' : ' ghost'}`} data-tip={on ? 'Pick another, or press to unpick' : undefined} onClick={() => onPick(on ? null : t)}>
                  {on ? 'Picked' : 'Pick'}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </aside>
  );
}
