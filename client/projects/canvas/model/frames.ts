// The board's frames and the list's groups: one per task with references, reports or decisions filed
// under it, newest item first, then the references not filed yet. Also the kind filter and search.
import type { CanvasDecision, CanvasReport, CanvasTask, Reference, ReferenceKind } from './reference.ts';
import { displayTitle } from './words.ts';

export type KindGroup = 'posts' | 'videos' | 'links';
export const KIND_GROUPS: { id: KindGroup; label: string; kinds: ReferenceKind[] }[] = [
  { id: 'posts', label: 'Posts', kinds: ['post'] },
  { id: 'videos', label: 'Videos', kinds: ['video'] },
  { id: 'links', label: 'Links', kinds: ['page', 'selection'] },
];

export const groupOf = (kind: ReferenceKind): KindGroup => KIND_GROUPS.find((g) => g.kinds.includes(kind))!.id;

export function kindCounts(refs: readonly Reference[]): Record<KindGroup, number> {
  const counts: Record<KindGroup, number> = { posts: 0, videos: 0, links: 0 };
  for (const r of refs) counts[groupOf(r.kind)]++;
  return counts;
}

/** Title, site, author, note, and the filed task's key and title. */
export function matchesSearch(r: Reference, text: string): boolean {
  const q = text.trim().toLowerCase();
  if (q === '') return true;
  return [displayTitle(r), r.title, r.site, r.author ?? '', r.note, r.task?.key ?? '', r.task?.title ?? ''].some((f) => f.toLowerCase().includes(q));
}

export interface Shown {
  refs: Reference[];
  /** Reports and decisions are left out while a kind filter or search is in use. */
  withRecord: boolean;
}

export function shownReferences(refs: readonly Reference[], kinds: ReadonlySet<KindGroup>, search: string): Shown {
  const filtering = kinds.size > 0 || search.trim() !== '';
  return {
    refs: refs.filter((r) => (kinds.size === 0 || kinds.has(groupOf(r.kind))) && matchesSearch(r, search)),
    withRecord: !filtering,
  };
}

export interface Frame {
  /** The task's number, or null for "Not filed yet". */
  number: number | null;
  key: string;
  title: string;
  state: string;
  refs: Reference[];
  reports: CanvasReport[];
  decisions: CanvasDecision[];
  newest: string;
  width: number;
}

/** The width of a frame of n items. */
export const itemsWidth = (n: number): number => Math.max(190, 178 * Math.min(4, Math.max(1, n)) + 12);

export function frameWidth(items: number, title: string): number {
  return Math.max(itemsWidth(items), Math.min(420, 120 + 7 * title.length));
}

const later = (a: string, b: string) => (Date.parse(a) || 0) >= (Date.parse(b) || 0) ? a : b;

export function buildFrames(
  refs: readonly Reference[],
  tasks: readonly CanvasTask[],
  reports: readonly CanvasReport[],
  decisions: readonly CanvasDecision[],
  withRecord: boolean,
): Frame[] {
  const byNumber = new Map<number, Frame>();
  const taskOf = new Map(tasks.map((t) => [t.number, t]));
  const frameFor = (number: number, fallback?: { key: string; title: string }): Frame | null => {
    let f = byNumber.get(number);
    if (!f) {
      const t = taskOf.get(number);
      if (!t && !fallback) return null;
      f = { number, key: t?.key ?? fallback!.key, title: t?.title ?? fallback!.title, state: t?.state ?? '', refs: [], reports: [], decisions: [], newest: '', width: 0 };
      byNumber.set(number, f);
    }
    return f;
  };
  const unfiled: Reference[] = [];
  for (const r of refs) {
    const f = r.task ? frameFor(r.task.number, r.task) : null;
    if (!f) {
      unfiled.push(r);
      continue;
    }
    f.refs.push(r);
    f.newest = later(r.created_at, f.newest);
  }
  if (withRecord) {
    for (const rep of reports) {
      const f = frameFor(rep.task_number);
      if (!f) continue;
      f.reports.push(rep);
      f.newest = later(rep.posted_at, f.newest);
    }
    for (const d of decisions) {
      const f = frameFor(d.task_number);
      if (!f) continue;
      f.decisions.push(d);
      f.newest = later(d.created_at, f.newest);
    }
  }
  const frames = [...byNumber.values()].sort((a, b) => (Date.parse(b.newest) || 0) - (Date.parse(a.newest) || 0) || (b.number ?? 0) - (a.number ?? 0));
  for (const f of frames) f.width = frameWidth(f.refs.length + f.reports.length + f.decisions.length, f.title);
  if (unfiled.length > 0) {
    frames.push({ number: null, key: '', title: 'Not filed yet', state: '', refs: unfiled, reports: [], decisions: [], newest: '', width: itemsWidth(unfiled.length) });
  }
  return frames;
}

/** The header's count: references plus reports and decisions filed under tasks. */
export function canvasCount(refs: readonly Reference[], reports: readonly CanvasReport[], decisions: readonly CanvasDecision[]): number {
  return refs.length + reports.length + decisions.length;
}

/** Where a dragged card lands: the frame's task, "take out" (null), or nothing to send. */
export function dropTarget(ref: Reference, frame: Pick<Frame, 'number'>): { task: number | null } | null {
  const from = ref.task?.number ?? null;
  return from === frame.number ? null : { task: frame.number };
}

export const PICK_MAX = 10;

/** The ask bar's tip for what is picked: up to four titles, "…" when more. */
export function pickedTip(titles: readonly string[]): string {
  const shown = titles.slice(0, 4).join(', ');
  return `${shown}${titles.length > 4 ? ', …' : ''}. Press to let go`;
}

/** A state's pill: its word and tone. */
export function statePill(state: string): { text: string; tone: 'run' | 'fail' | '' } {
  const words: Record<string, string> = { completed: 'Done', claimed: 'Claimed', blocked: 'Blocked', failed: 'Failed', ready: 'Ready', waiting: 'Waiting', cancelled: 'Cancelled' };
  const tone = state === 'completed' || state === 'claimed' ? 'run' : state === 'blocked' || state === 'failed' ? 'fail' : '';
  return { text: words[state] ?? (state ? state[0].toUpperCase() + state.slice(1) : ''), tone };
}
