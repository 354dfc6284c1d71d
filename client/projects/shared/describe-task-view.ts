// Sentences for saved task views that are shared, changed or deleted.
import type { EventDescription } from './describe-project-event.ts';

const VERBS: Record<string, string> = {
  shared: 'shared the view',
  changed: 'changed the shared view',
  unshared: 'stopped sharing the view',
  deleted: 'deleted the shared view',
};

export function describeTaskView(payload: Record<string, unknown>): EventDescription {
  const name = typeof payload.name === 'string' ? payload.name : '';
  const verb = VERBS[typeof payload.action === 'string' ? payload.action : ''] ?? 'changed the view';
  return { text: `${verb} ${name}.` };
}
