import type { EventEnvelope } from '../api/types';

/** Says whether an event concerns a view, so that the view's loader reloads. */
export type EventFilter = (event: Pick<EventEnvelope, 'kind'>) => boolean;

export function prefixFilter(...prefixes: string[]): EventFilter {
  return (event) => prefixes.some((prefix) => event.kind.startsWith(prefix));
}

export function kindFilter(...kinds: string[]): EventFilter {
  const set = new Set(kinds);
  return (event) => set.has(event.kind);
}

export function anyOf(...filters: EventFilter[]): EventFilter {
  return (event) => filters.some((filter) => filter(event));
}

const tasks = prefixFilter('task.');
const taskConversation = anyOf(kindFilter('thread.replied'), prefixFilter('message.'));

/** The filters views use, by name. Feature code may add its own of the same form. */
export const eventFilters = {
  tasks,
  threads: prefixFilter('task.', 'thread.'),
  sessions: prefixFilter('session.'),
  secrets: prefixFilter('secret.', 'session.'),
  record: anyOf(prefixFilter('report.', 'decision.', 'memory.', 'instructions.', 'changelog.'), kindFilter('github.pull_changed')),
  bots: prefixFilter('bot.', 'session.'),
  people: prefixFilter('project.person_'),
  taskConversation,
  /** A task page: the task itself and the talk about it. */
  taskPage: anyOf(tasks, taskConversation),
  references: prefixFilter('reference.'),
  labels: kindFilter('label.created'),
  taskViews: kindFilter('task_view.changed'),
  serviceHooks: kindFilter('service_hook.changed'),
  githubHookDetails: kindFilter('github_hook.changed'),
  environment: kindFilter('project.environment_changed'),
} satisfies Record<string, EventFilter>;

export type EventFilterName = keyof typeof eventFilters;
