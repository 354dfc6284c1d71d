// "File under a task": find a task, take it out, or pick one; finished tasks are marked.
import { useState } from 'react';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import type { CanvasTask } from '../model/reference.ts';

const FINISHED = new Set(['completed', 'failed', 'cancelled']);

export function taskMenuEntries(tasks: readonly CanvasTask[] | null, query: string, current: number | null, pick: (n: number | null) => void): MenuEntry[] {
  const entries: MenuEntry[] = [{ label: 'Not filed yet', ...(current === null ? { checked: true } : {}), run: () => pick(null) }, { kind: 'heading', label: 'Tasks' }];
  if (tasks === null) return [...entries, { label: 'Reading the tasks', disabled: true, run: () => {} }];
  if (tasks.length === 0) return [...entries, { label: 'No tasks yet', disabled: true, run: () => {} }];
  const q = query.trim().toLowerCase();
  const shown = tasks.filter((t) => q === '' || t.key.toLowerCase().includes(q) || t.title.toLowerCase().includes(q));
  if (shown.length === 0) return [...entries, { label: `No task matches “${query.trim()}”`, disabled: true, run: () => {} }];
  return [
    ...entries,
    ...shown.slice(0, 50).map((t) => ({ label: `${t.key} ${t.title}`, note: FINISHED.has(t.state) ? 'Finished' : undefined, ...(current === t.number ? { checked: true } : {}), run: () => pick(t.number) })),
  ];
}

export function TaskMenu({ anchor, tasks, current, onPick, onClose }: { anchor: HTMLElement; tasks: readonly CanvasTask[] | null; current: number | null; onPick: (n: number | null) => void; onClose: () => void }) {
  const [query, setQuery] = useState('');
  return (
    <Menu
      anchor={anchor}
      label="File under a task"
      header={<input className="inp sm" placeholder="Find a task" aria-label="Find a task" value={query} onChange={(e) => setQuery(e.target.value)} onKeyDown={(e) => e.stopPropagation()} />}
      entries={taskMenuEntries(tasks, query, current, (n) => {
        onPick(n);
        onClose();
      })}
      onClose={onClose}
    />
  );
}
