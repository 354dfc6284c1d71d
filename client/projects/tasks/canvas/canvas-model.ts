// The shown tasks as the canvas draws them: the laid-out places merged with stored ones, and the
// words on each node.
import type { CanvasLayout, CanvasTask } from './graph-layout.ts';
import { ALONE_ID, nodeId } from './graph-layout.ts';
import type { Places, Spot } from './canvas-rules.ts';

export interface CanvasPerson {
  id: string;
  display_name: string;
}

/** A task record as the canvas reads it (the wire names of the task record). */
export interface CanvasTaskRecord extends CanvasTask {
  holder?: CanvasPerson | null;
  assignee?: CanvasPerson | null;
  blocked_on?: CanvasPerson | null;
}

export const firstName = (name: string): string => name.trim().split(/\s/)[0] || name;

/** Who the node names: the holder of a held or finished task, the assignee of an open one. */
export function personLine(task: CanvasTaskRecord, readerId: string | null): string {
  const name = (p: CanvasPerson) => (p.id === readerId ? 'You' : firstName(p.display_name));
  switch (task.state) {
    case 'claimed':
    case 'blocked':
    case 'completed':
    case 'failed':
      return task.holder ? name(task.holder) : 'Nobody';
    case 'cancelled':
      return 'Nobody';
    default:
      if (task.assignee) return task.assignee.id === readerId ? 'For you' : `For ${firstName(task.assignee.display_name)}`;
      return task.state === 'waiting' ? 'Anyone, once ready' : 'Anyone can claim';
  }
}

export const isFinished = (state: string): boolean => state === 'completed' || state === 'failed' || state === 'cancelled';

/** Where each node stands: a stored place wins over the worked-out one. */
export function placesOf(layout: CanvasLayout, stored: Places): Map<string, { x: number; y: number }> {
  const at = new Map<string, { x: number; y: number }>();
  if (layout.frame) at.set(ALONE_ID, stored[ALONE_ID] ?? { x: layout.frame.x, y: layout.frame.y });
  for (const t of layout.tasks) at.set(t.id, stored[t.id] ?? { x: t.x, y: t.y });
  return at;
}

/** Nodes on the canvas for arrow keys, in layout order, frame tasks at their place on the canvas. */
export function spotsOf(layout: CanvasLayout, at: ReadonlyMap<string, { x: number; y: number }>): Spot[] {
  const frame = at.get(ALONE_ID) ?? { x: 0, y: 0 };
  return layout.tasks.map((t) => {
    const own = at.get(nodeId(t.number)) ?? { x: t.x, y: t.y };
    return t.inFrame ? { number: t.number, x: frame.x + own.x, y: frame.y + own.y } : { number: t.number, x: own.x, y: own.y };
  });
}
