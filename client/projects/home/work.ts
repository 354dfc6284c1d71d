// What the Home chart and figures count from a project's work: when each task still completed was
// finished, and when each report was posted. Read from the task and report lists when the server
// has them, else from the project's event log.
import type { EventEnvelope } from '../../core/api/types.ts';

export interface WorkTimes {
  completedAt: string[];
  reportsAt: string[];
}

const str = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** Completed tasks by their last change. */
export function completedFromTasks(tasks: readonly Record<string, unknown>[]): string[] {
  return tasks.filter((t) => t.state === 'completed').flatMap((t) => str(t.updated_at) ?? []);
}

export function postedFromReports(reports: readonly Record<string, unknown>[]): string[] {
  return reports.flatMap((r) => str(r.posted_at) ?? []);
}

/** Events kept in order, oldest first: each task's last event says whether it is still completed. */
export function workFromEvents(events: readonly Pick<EventEnvelope, 'kind' | 'created_at' | 'payload'>[]): WorkTimes {
  const ordered = [...events].sort((a, b) => Date.parse(a.created_at) - Date.parse(b.created_at));
  const completed = new Map<string, string>();
  const reportsAt: string[] = [];
  for (const event of ordered) {
    if (event.kind === 'report.posted') {
      reportsAt.push(event.created_at);
      continue;
    }
    if (!event.kind.startsWith('task.')) continue;
    const task = (event.payload.task ?? {}) as Record<string, unknown>;
    const id = String(task.number ?? event.payload.number ?? task.id ?? '');
    if (id === '') continue;
    if (event.kind === 'task.completed') completed.set(id, str(task.updated_at) ?? event.created_at);
    else if (['task.reopened', 'task.failed', 'task.cancelled', 'task.claimed', 'task.ready', 'task.released'].includes(event.kind)) completed.delete(id);
  }
  return { completedAt: [...completed.values()], reportsAt };
}
