// The project list's rules: which projects show for the status tab, the search and the filters, in
// which order, and what the page says when none does.
import type { Project, ProjectStatus, ProjectSummary } from '../../core/api/types.ts';
import type { ProjectFilter, ProjectsDisplay } from '../../core/prefs/shapes.ts';
import { STATUS_INFO, statusOf } from '../shared/project-rules.ts';

export type ListOrder = 'active' | 'name' | 'waiting';

export const ORDER_CHOICES: readonly { value: ListOrder; label: string }[] = [
  { value: 'active', label: 'Last activity' },
  { value: 'name', label: 'Name' },
  { value: 'waiting', label: 'Waiting on you' },
];

export const DEFAULT_DISPLAY: ProjectsDisplay = { order: 'active', last: true, people: true };

export const FILTER_WORDS: Readonly<Record<ProjectFilter, string>> = {
  waiting: 'Waiting on you',
  running: 'Agents running',
  team: 'With other people',
};

/** The status tabs after "All", in their order; "Archived" only when there is one. */
export const TAB_STATUSES: readonly ProjectStatus[] = ['in_progress', 'draft', 'paused', 'completed', 'archived'];

export function tabWord(status: ProjectStatus): string {
  return status === 'draft' ? 'Drafts' : STATUS_INFO[status].word;
}

export interface ListTab {
  status: ProjectStatus | null;
  label: string;
  /** Null when zero: no count is shown. */
  count: number | null;
}

export function listTabs(projects: readonly Project[]): ListTab[] {
  const count = (status: ProjectStatus) => projects.filter((p) => statusOf(p.status) === status).length;
  const nonZero = (n: number) => (n > 0 ? n : null);
  const tabs: ListTab[] = [{ status: null, label: 'All', count: nonZero(projects.filter((p) => statusOf(p.status) !== 'archived').length) }];
  for (const status of TAB_STATUSES) {
    const n = count(status);
    if (status === 'archived' && n === 0) continue;
    tabs.push({ status, label: tabWord(status), count: nonZero(n) });
  }
  return tabs;
}

/** A `status` query value the list knows, else null (every non-archived project). */
export function statusQuery(search: string): ProjectStatus | null {
  const value = new URLSearchParams(search.startsWith('?') ? search.slice(1) : search).get('status');
  return value !== null && value in STATUS_INFO ? (value as ProjectStatus) : null;
}

export type SummaryMap = ReadonlyMap<string, ProjectSummary>;

export function passesFilter(filter: ProjectFilter, summary: ProjectSummary | undefined, userId: string): boolean {
  if (!summary) return false;
  switch (filter) {
    case 'waiting':
      return (summary.waiting_on_you ?? 0) + (summary.review ?? 0) > 0;
    case 'running':
      return (summary.sessions_running ?? 0) > 0;
    case 'team':
      return (summary.people ?? []).some((p) => p.id !== userId);
  }
}

export function matchesText(project: Project, text: string): boolean {
  const t = text.trim().toLowerCase();
  if (!t) return true;
  return project.name.toLowerCase().includes(t) || project.key.toLowerCase() === t;
}

/** When the project was last active: its last event, else its creation. */
export function lastActive(project: Project, summary: ProjectSummary | undefined): number {
  const last = summary?.last as { created_at?: unknown } | null | undefined;
  const at = typeof last?.created_at === 'string' ? Date.parse(last.created_at) : NaN;
  if (!Number.isNaN(at)) return at;
  const made = Date.parse(project.created_at);
  return Number.isNaN(made) ? 0 : made;
}

export function orderOf(value: string): ListOrder {
  return value === 'name' || value === 'waiting' ? value : 'active';
}

export function sortProjects(projects: readonly Project[], summaries: SummaryMap, order: ListOrder): Project[] {
  const active = (p: Project) => lastActive(p, summaries.get(p.id));
  const byActive = (a: Project, b: Project) => active(b) - active(a);
  const list = [...projects];
  if (order === 'name') return list.sort((a, b) => a.name.localeCompare(b.name));
  if (order === 'waiting') {
    const waiting = (p: Project) => summaries.get(p.id)?.waiting_on_you ?? 0;
    return list.sort((a, b) => waiting(b) - waiting(a) || byActive(a, b));
  }
  return list.sort(byActive);
}

export interface ListQuery {
  status: ProjectStatus | null;
  text: string;
  filters: readonly ProjectFilter[];
  order: ListOrder;
  userId: string;
}

/** Projects of the tab (every non-archived one without a status), before search and filters. */
export function projectsOfTab(projects: readonly Project[], status: ProjectStatus | null): Project[] {
  return projects.filter((p) => (status === null ? statusOf(p.status) !== 'archived' : statusOf(p.status) === status));
}

export function shownProjects(projects: readonly Project[], summaries: SummaryMap, q: ListQuery): Project[] {
  const kept = projectsOfTab(projects, q.status).filter(
    (p) => matchesText(p, q.text) && q.filters.every((f) => passesFilter(f, summaries.get(p.id), q.userId)),
  );
  return sortProjects(kept, summaries, q.order);
}

export type EmptyState =
  | { kind: 'none-yet'; guest: boolean }
  | { kind: 'no-match'; text: string };

export const NONE_YET_TITLE = 'No projects yet';
export const NONE_YET_TEXT =
  'A project is one product or codebase, with its own tasks, sessions and context. Start one from a folder your machine shares, or talk it through with your agent first.';

export function guestEmptyText(workspace: string): string {
  return `Ask an admin of ${workspace} to add you to a project.`;
}

/** What the page says when no card shows; null when some do. */
export function emptyState(all: readonly Project[], shown: number, q: Pick<ListQuery, 'status' | 'text' | 'filters'>, guest: boolean): EmptyState | null {
  if (shown > 0) return null;
  if (all.length === 0) return { kind: 'none-yet', guest };
  const text = q.text.trim();
  if (text) return { kind: 'no-match', text: `No project matches “${text}”.` };
  if (q.status !== null) return { kind: 'no-match', text: `No project is ${STATUS_INFO[q.status].word.toLowerCase()}.` };
  if (q.filters.length > 0) return { kind: 'no-match', text: 'No project matches the filter.' };
  return { kind: 'no-match', text: 'No project is in progress.' };
}

/** The "New project" card ends the grid for non-guests when nothing narrows the list. */
export function showsNewCard(q: Pick<ListQuery, 'status' | 'text' | 'filters'>, guest: boolean): boolean {
  return !guest && q.status === null && q.text.trim() === '' && q.filters.length === 0;
}

export function displayDiffers(display: ProjectsDisplay): boolean {
  return orderOf(display.order) !== DEFAULT_DISPLAY.order || display.last !== DEFAULT_DISPLAY.last || display.people !== DEFAULT_DISPLAY.people;
}

export function stopShowingOnly(filter: ProjectFilter): string {
  return `Stop showing only ${FILTER_WORDS[filter].toLowerCase()}`;
}

export function shownOfTotal(shown: number, total: number): string {
  return `${shown} of ${total}`;
}
