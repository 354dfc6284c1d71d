// What is left of a claim's lease, in the words lists and the page use.
import type { Task } from './task.ts';

/** Whole minutes left on the lease, rounded; null when the task has no lease end. */
export function leaseMinutes(leaseEnd: string | null, now: number): number | null {
  if (!leaseEnd) return null;
  const end = Date.parse(leaseEnd);
  return Number.isNaN(end) ? null : Math.round((end - now) / 60_000);
}

/** "lease ran out", "lease 1h 15m" or "lease 12m" for a claimed task with a lease; else null. */
export function leaseText(task: Pick<Task, 'state' | 'lease_expires_at'>, now: number): string | null {
  if (task.state !== 'claimed') return null;
  const minutes = leaseMinutes(task.lease_expires_at, now);
  if (minutes === null) return null;
  if (minutes <= 0) return 'lease ran out';
  if (minutes >= 60) return `lease ${Math.floor(minutes / 60)}h ${minutes % 60}m`;
  return `lease ${minutes}m`;
}

/** The side panel's "lease <m>m", never below nought. */
export function panelLeaseText(task: Pick<Task, 'state' | 'lease_expires_at'>, now: number): string | null {
  if (task.state !== 'claimed') return null;
  const minutes = leaseMinutes(task.lease_expires_at, now);
  return minutes === null ? null : `lease ${Math.max(0, minutes)}m`;
}
