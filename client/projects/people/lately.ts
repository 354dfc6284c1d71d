// "Lately" in the person panel: the person's most recent work among the project's latest events.
import type { EventEnvelope } from '../../core/api/types.ts';
import { shortWhen } from './when.ts';

export interface LatelyLine {
  seq: number;
  text: string;
  when: string;
}

function taskKey(projectKey: string, payload: Record<string, unknown>, field = 'number'): string | null {
  const n = payload[field];
  return typeof n === 'number' ? `${projectKey}-${n}` : null;
}

export function describeWork(event: Pick<EventEnvelope, 'kind' | 'payload'>, projectKey: string): string | null {
  const p = event.payload;
  switch (event.kind) {
    case 'report.posted': {
      const key = taskKey(projectKey, p, 'task_number');
      return key ? `Posted a report on ${key}` : 'Posted a report';
    }
    case 'thread.started':
      return `Started ${typeof p.title === 'string' && p.title ? p.title : 'a thread'} in Discuss`;
    case 'task.completed':
      return `Finished ${taskKey(projectKey, p) ?? 'a task'}`;
    case 'task.claimed':
      return `Claimed ${taskKey(projectKey, p) ?? 'a task'}`;
    case 'task.created':
      return `Made ${taskKey(projectKey, p) ?? 'a task'}`;
    case 'decision.recorded': {
      const key = taskKey(projectKey, p, 'task_number');
      return key ? `Saved a decision on ${key}` : 'Saved a decision';
    }
    default:
      return null;
  }
}

/** Up to three lines, newest first, from events in any order. */
export function latelyOf(events: readonly EventEnvelope[], userId: string, projectKey: string, now: number): LatelyLine[] {
  return [...events]
    .filter((e) => e.actor?.id === userId)
    .sort((a, b) => b.seq - a.seq)
    .flatMap((e) => {
      const text = describeWork(e, projectKey);
      return text ? [{ seq: e.seq, text, when: shortWhen(e.created_at, now) }] : [];
    })
    .slice(0, 3);
}
