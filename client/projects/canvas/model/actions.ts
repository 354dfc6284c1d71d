// Which of a reference's actions the reader may take, and the tip that says why not.
import { firstName } from '../../../core/format/people.ts';
import type { Reference } from './reference.ts';

export type ActionId = 'memory' | 'file' | 'copy' | 'read' | 'ask' | 'task' | 'share' | 'delete';

export interface PanelAction {
  id: ActionId;
  label: string;
  /** Null when allowed; else the reason, shown as its tip. */
  refused: string | null;
  /** Shown as the tip of an allowed action. */
  tip?: string;
  hidden?: boolean;
}

export interface Reader {
  id: string | null;
  draft: boolean;
  admin: boolean;
}

export function panelActions(r: Reference, reader: Reader): PanelAction[] {
  const mine = r.sent_by?.id === reader.id;
  const shown = r.shared_at !== null;
  const sender = firstName(r.sent_by?.display_name ?? '') || 'its sender';
  return [
    {
      id: 'memory',
      label: 'Add to Context',
      tip: 'A memory line for review, from its note or its title',
      refused: reader.draft ? 'A draft has no Context yet' : !shown ? "Show it to the team first. Context is the team's" : null,
    },
    {
      id: 'file',
      label: r.task ? 'File under another task' : 'File under a task',
      refused: reader.draft ? 'A draft has no tasks to file under' : !shown && !mine ? 'Only its sender files it until the team sees it' : null,
    },
    { id: 'copy', label: 'Copy link', refused: null },
    { id: 'read', label: 'Read the copy kept', refused: null },
    { id: 'ask', label: 'Ask your agent about it', refused: null, hidden: reader.draft },
    { id: 'task', label: 'Make it a task', refused: reader.draft ? 'A draft has no tasks yet' : !shown ? "Show it to the team first. A task is the team's" : null },
    { id: 'share', label: 'Show the team', refused: null, hidden: !mine || shown || reader.draft },
    { id: 'delete', label: 'Delete reference', refused: mine || (reader.admin && shown) ? null : `Only ${sender}, who added it, and admins can delete it` },
  ];
}

/** The memory line a reference gives: its note, else "Follow <title>". */
export function memoryText(r: Pick<Reference, 'note' | 'title'>, title: string): string {
  return r.note.trim() || `Follow ${title}`;
}

/** A task from a reference: its title, and its note or the first paragraph of the copy (up to 500). */
export function taskFromReference(r: Pick<Reference, 'note' | 'body'>, title: string): { title: string; description: string } {
  if (r.note.trim()) return { title, description: r.note.trim() };
  const para = r.body.split(/\n\s*\n/).find((p) => p.trim() !== '')?.trim() ?? '';
  return { title, description: para.slice(0, 500) };
}
