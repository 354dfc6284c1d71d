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

/**
 * The picker's rows from the task records the server answers: who holds a claimed or blocked task,
 * its due day, and each task it needs with that task's key and whether it is done.
 */
export function pickTasks(records: readonly Record<string, unknown>[]): PickTask[] {
  const byNumber = new Map(records.map((r) => [r.number, r]));
  const person = (v: unknown) => (v && typeof v === 'object' && typeof (v as { id?: unknown }).id === 'string' ? { id: (v as { id: string }).id } : null);
  return records.map((r) => {
    const state = String(r.state ?? '');
    const key = String(r.key ?? '');
    const prefix = key.slice(0, key.lastIndexOf('-') + 1);
    return {
      number: Number(r.number),
      key,
      title: String(r.title ?? ''),
      state,
      description: typeof r.description === 'string' ? r.description : null,
      labels: Array.isArray(r.labels) ? (r.labels as { name?: string }[]) : [],
      due: typeof r.due_on === 'string' ? r.due_on : null,
      assignee: person(r.assignee),
      claimed_by: state === 'claimed' || state === 'blocked' ? person(r.holder) : null,
      needs: (Array.isArray(r.needs) ? r.needs : []).map((n) => {
        const needed = byNumber.get(n);
        const s = String(needed?.state ?? '');
        return { key: needed ? String(needed.key) : `${prefix}${n}`, state: s === 'completed' ? 'done' : s };
      }),
    };
  });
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
