// What a project card shows: its folder line, the action line, three numbers by status, and the
// footer with what happened last.
import type { Person, Project, ProjectSummary } from '../../core/api/types.ts';
import { compactTime } from '../../core/format/time.ts';
import { describeAnyEvent } from '../shared/describe-project-event.ts';
import { shortHome, statusLine, statusOf } from '../shared/project-rules.ts';

export interface FolderLine {
  text: string;
  tip?: string;
}

export function folderLine(project: Project): FolderLine {
  if (statusOf(project.status) === 'draft' || project.personal) return { text: 'Only you' };
  const repo = project.repository;
  if (!repo?.folder) return { text: 'No folder yet' };
  return { text: shortHome(repo.folder), tip: `${repo.folder} on ${repo.machine_name ?? 'its machine'}` };
}

export type PillTone = 'run' | 'warn' | 'plain';

export function pillTone(project: Project): PillTone {
  const status = statusOf(project.status);
  return status === 'in_progress' ? 'run' : status === 'paused' ? 'warn' : 'plain';
}

/** The action line; null while nothing can be said yet (the summary is not known). */
export function actionLine(project: Project, summary: ProjectSummary | undefined): string | null {
  const status = statusOf(project.status);
  if (status === 'draft') return 'Carry on';
  if (status === 'paused') return `${statusLine(project)}, bots stopped`;
  if (status === 'completed' || status === 'archived') return statusLine(project);
  if (!summary) return null;
  if (summary.waiting_on_you > 0) return `${summary.waiting_on_you} waiting on you`;
  if ((summary.review ?? 0) > 0) return `${summary.review} ready for review`;
  return 'Nothing waits on you';
}

export interface CardNumber {
  /** "–" until the summary is known. */
  value: string;
  label: string;
}

function num(summary: ProjectSummary | undefined, field: string): number | null {
  const v = summary?.[field];
  return typeof v === 'number' && Number.isFinite(v) ? v : summary ? 0 : null;
}

export function cardNumbers(project: Project, summary: ProjectSummary | undefined): CardNumber[] {
  const status = statusOf(project.status);
  const spec: [string, string, string][] =
    status === 'draft'
      ? [['drafted', 'task drafted', 'tasks drafted'], ['references', 'reference', 'references'], ['still_open', 'still open', 'still open']]
      : status === 'completed'
        ? [['done', 'task done', 'tasks done'], ['decisions', 'decision', 'decisions'], ['references', 'reference', 'references']]
        : [['tasks', 'task', 'tasks'], ['sessions_running', 'running', 'running'], ['ready', 'ready', 'ready']];
  return spec.map(([field, one, many]) => {
    const n = num(summary, field);
    return n === null ? { value: '–', label: many } : { value: String(n), label: n === 1 ? one : many };
  });
}

export interface LastLine {
  text: string;
  time?: string;
}

/** "You created Storefront · 2h", "Ana paused it · Mon"; "Nothing has happened yet" without an event. */
export function lastLine(summary: ProjectSummary | undefined, userId: string, now?: number): LastLine | null {
  if (!summary) return null;
  const last = summary.last as { kind?: unknown; payload?: unknown; actor?: unknown; created_at?: unknown } | null;
  if (!last || typeof last.kind !== 'string') return { text: 'Nothing has happened yet' };
  const actor = (last.actor ?? null) as Person | null;
  const who = actor === null ? 'Dore' : actor.id === userId ? 'You' : actor.display_name || 'Someone';
  const payload = last.payload && typeof last.payload === 'object' ? (last.payload as Record<string, unknown>) : {};
  const described = describeAnyEvent({ kind: last.kind, payload, actor, created_at: typeof last.created_at === 'string' ? last.created_at : undefined });
  const said = described.text.replace(/\.$/, '');
  const line = described.bare ? said : `${who} ${said}`;
  const time = typeof last.created_at === 'string' ? compactTime(last.created_at, now) : '';
  return time ? { text: line, time } : { text: line };
}

export const CARD_AVATARS = 4;

export function cardPeople(summary: ProjectSummary | undefined): Person[] {
  return (summary?.people ?? []).slice(0, CARD_AVATARS);
}

export function quietCard(project: Project): boolean {
  const status = statusOf(project.status);
  return status === 'completed' || status === 'archived';
}
