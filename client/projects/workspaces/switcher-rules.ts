// The project switcher's listing: non-archived projects by name or key, each with its pill, and the
// workspaces with their role and size.
import type { Project, ProjectSummary, Workspace } from '../../core/api/types.ts';
import { statusOf } from '../shared/project-rules.ts';

export function switcherProjects(projects: readonly Project[], text: string): Project[] {
  const t = text.trim().toLowerCase();
  return projects.filter((p) => statusOf(p.status) !== 'archived' && (p.name.toLowerCase().includes(t) || p.key.toLowerCase().includes(t)));
}

export type SwitcherPill = { text: string; tip?: string; tone: 'plain' | 'wait' | 'run' } | null;

/** "draft" for drafts, else what waits on the user, else what runs; nothing when neither. */
export function switcherPill(project: Project, summary: ProjectSummary | undefined): SwitcherPill {
  if (statusOf(project.status) === 'draft') return { text: 'draft', tone: 'plain' };
  if (!summary) return null;
  if (summary.waiting_on_you > 0) return { text: String(summary.waiting_on_you), tip: `${summary.waiting_on_you} waiting on you`, tone: 'wait' };
  if (summary.sessions_running > 0) return { text: String(summary.sessions_running), tip: `${summary.sessions_running} running`, tone: 'run' };
  return null;
}

/** "admin · 4 people", "member", "guest". */
export function workspaceNote(workspace: Workspace): string {
  const role = workspace.role === 'admin' || workspace.role === 'member' ? workspace.role : 'guest';
  if (role !== 'admin' || typeof workspace.member_count !== 'number') return role;
  const n = workspace.member_count;
  return `${role} · ${n} ${n === 1 ? 'person' : 'people'}`;
}

export function noMatch(text: string): string {
  return `No project matches “${text.trim()}”`;
}

export function allProjectsCount(projects: readonly Project[]): number {
  return projects.filter((p) => statusOf(p.status) !== 'archived').length;
}
