// Which project a request to make a task is for.
import type { NewTaskRequest } from '../../../core/frame/new-task-event.ts';

interface ProjectLike {
  id: string;
  key: string;
  status: string;
  old_keys?: string[];
}

/** The project named by id or key, else the one shown, else the last one opened; never a draft project. */
export function targetProject(request: NewTaskRequest, projects: readonly ProjectLike[], shownId: string | null, lastKey: string | null): string | null {
  const usable = projects.filter((p) => p.status !== 'draft');
  const byKey = (key: string | null | undefined) => (key ? usable.find((p) => p.key === key || p.old_keys?.includes(key)) : undefined);
  const found =
    (request.projectId ? usable.find((p) => p.id === request.projectId) : undefined) ??
    byKey(request.projectKey) ??
    (shownId ? usable.find((p) => p.id === shownId) : undefined) ??
    byKey(lastKey) ??
    usable.find((p) => p.id === lastKey);
  return found?.id ?? null;
}
