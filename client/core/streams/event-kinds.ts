import type { EventEnvelope } from '../api/types';

// Every project event kind the client knows, by family.
export const eventKinds = {
  task: [
    'assigned', 'blocked', 'cancelled', 'claimed', 'completed', 'created', 'due_set', 'edited', 'failed',
    'labels_set', 'lease_expired', 'needs_set', 'note_added', 'ready', 'released', 'renewed', 'reopened',
    'unblocked', 'waiting',
  ].map((k) => `task.${k}`),
  thread: ['reacted', 'reopened', 'replied', 'resolved', 'started'].map((k) => `thread.${k}`),
  session: ['audience_changed', 'discarded', 'ended', 'merged', 'progress', 'renamed', 'started', 'state_changed'].map(
    (k) => `session.${k}`,
  ),
  secret: ['added', 'approved', 'asked', 'deleted', 'denied', 'lock_changed', 'locked', 'revoked', 'rotated', 'unlocked'].map(
    (k) => `secret.${k}`,
  ),
  memory: ['accepted', 'dismissed', 'edited', 'suggested', 'written'].map((k) => `memory.${k}`),
  record: ['decision.recorded', 'report.posted', 'instructions.changed', 'changelog.edited', 'changelog.published'],
  reference: ['commented', 'deleted', 'filed', 'shared'].map((k) => `reference.${k}`),
  project: ['changed', 'composed', 'created', 'environment_changed', 'person_added', 'person_removed', 'status_changed'].map(
    (k) => `project.${k}`,
  ),
  bot: ['deleted', 'ran', 'saved'].map((k) => `bot.${k}`),
  other: ['label.created', 'task_view.changed', 'pull.watch', 'github.pull_changed', 'github_hook.changed', 'service_hook.changed'],
} as const;

/** Kinds that feeds do not count as news. */
const notNews = new Set(['session.state_changed', 'session.progress']);

export function isNewsKind(kind: string): boolean {
  return !notNews.has(kind);
}

/** A value that has the envelope's seq and kind; the rest is read by the views. */
export function isEnvelope(value: unknown): value is EventEnvelope {
  if (!value || typeof value !== 'object') return false;
  const v = value as { seq?: unknown; kind?: unknown };
  return typeof v.seq === 'number' && Number.isFinite(v.seq) && typeof v.kind === 'string';
}
