// The tabs above the Tasks page: the built-in ones, the saved views, their counts and which is lit.
import type { Person } from '../../../../core/api/types.ts';
import type { TaskDisplay, TaskLayout } from '../../../../core/prefs/preferences.ts';
import { mergeTaskDisplay } from '../../../../core/prefs/shapes.ts';
import { filtersHold, inReview, parseFilters, sameFilters, type TaskContext, type TaskFilter } from './filters.ts';
import type { BoardTask } from './task-record.ts';

export interface SavedView {
  id: string;
  name: string;
  project_id: string;
  owner: Person | null;
  shared: boolean;
  layout: TaskLayout;
  filters: TaskFilter[];
  display: TaskDisplay;
}

export const VIEW_NAME_MAX = 60;

export function parseSavedView(raw: unknown): SavedView | null {
  if (!raw || typeof raw !== 'object') return null;
  const v = raw as Record<string, unknown>;
  if (typeof v.id !== 'string') return null;
  const owner = v.owner && typeof v.owner === 'object' && typeof (v.owner as Person).id === 'string' ? (v.owner as Person) : null;
  return {
    id: v.id,
    name: typeof v.name === 'string' ? v.name.slice(0, VIEW_NAME_MAX) : '',
    project_id: typeof v.project_id === 'string' ? v.project_id : '',
    owner,
    shared: v.shared === true,
    layout: v.layout === 'list' || v.layout === 'canvas' ? v.layout : 'board',
    filters: parseFilters(v.filters),
    display: mergeTaskDisplay(v.display),
  };
}

export function parseSavedViews(answer: unknown): SavedView[] {
  const list = answer && typeof answer === 'object' ? (answer as { views?: unknown }).views : null;
  return Array.isArray(list) ? list.map(parseSavedView).filter((v): v is SavedView => v !== null) : [];
}

export type BuiltInTabId = 'all' | 'needs-you' | 'running' | 'in-review' | 'ready' | 'done';

export interface BuiltInTab {
  id: BuiltInTabId;
  label: string;
  tip?: string;
  filter: TaskFilter | null;
}

export const BUILT_IN_TABS: readonly BuiltInTab[] = [
  { id: 'all', label: 'All tasks', filter: null },
  { id: 'needs-you', label: 'Needs you', tip: 'Blocked on you, or a session of yours asks you something', filter: { key: 'waiting' } },
  { id: 'running', label: 'Running', tip: 'Claimed, with a session working', filter: { key: 'state', op: 'any', values: ['claimed'] } },
  { id: 'in-review', label: 'In review', tip: 'A session waits for its owner, with no report yet', filter: { key: 'review' } },
  { id: 'ready', label: 'Ready', filter: { key: 'state', op: 'any', values: ['ready'] } },
  { id: 'done', label: 'Done', filter: { key: 'state', op: 'any', values: ['completed'] } },
];

export interface ShownTab {
  id: string;
  label: string;
  tip?: string;
  /** Null when the count is not shown (zero, on a tab other than All tasks). */
  count: number | null;
  builtIn: BuiltInTab | null;
  view: SavedView | null;
}

const countMatching = (tasks: readonly BoardTask[], filters: readonly TaskFilter[], ctx: TaskContext): number =>
  tasks.reduce((n, t) => (filtersHold(t, filters, ctx) ? n + 1 : n), 0);

/** The tabs with their counts, counted before the display rule. */
export function viewTabs(tasks: readonly BoardTask[], views: readonly SavedView[], ctx: TaskContext): ShownTab[] {
  const anyInReview = tasks.some((t) => inReview(t, ctx.facts));
  const builtIns = BUILT_IN_TABS.filter((b) => b.id !== 'in-review' || anyInReview).map((b): ShownTab => {
    const n = b.filter ? countMatching(tasks, [b.filter], ctx) : tasks.length;
    return { id: b.id, label: b.label, tip: b.tip, count: b.id === 'all' || n > 0 ? n : null, builtIn: b, view: null };
  });
  const saved = views.map((v): ShownTab => {
    const n = countMatching(tasks, v.filters, ctx);
    const tip = v.owner && v.owner.id !== ctx.meId ? `Shared by ${v.owner.display_name}` : 'Your saved view';
    return { id: `view:${v.id}`, label: v.name, tip, count: n > 0 ? n : null, builtIn: null, view: v };
  });
  return [...builtIns, ...saved];
}

/** The active view's tab, else the built-in tab whose single filter is exactly the filters, else the first. */
export function litTab(tabs: readonly ShownTab[], activeViewId: string | null, filters: readonly TaskFilter[]): string | null {
  if (activeViewId !== null) {
    const active = tabs.find((t) => t.view?.id === activeViewId);
    if (active) return active.id;
  }
  const match = tabs.find((t) => t.builtIn && sameFilters(t.builtIn.filter ? [t.builtIn.filter] : [], filters));
  return match?.id ?? tabs[0]?.id ?? null;
}

/** The header's pill for the active view. */
export function viewPill(view: SavedView, meId: string, projectName: string): string {
  const mine = view.owner === null || view.owner.id === meId;
  if (!view.shared) return 'Only you';
  return mine ? `Everyone in ${projectName}` : `Shared by ${view.owner?.display_name ?? 'someone'}`;
}

export const canRename = (view: SavedView, meId: string): boolean => view.owner === null || view.owner.id === meId;
