import type { EventEnvelope } from '../api/types';
import type { StreamOptions } from './connection';
import { openWorkspaceStream } from './stream-kinds';

// What the workspace stream reloads: the inbox and the project list, each 120 ms after its last trigger.

export const workspaceReloadPause = 120;

const inboxPrefixes = ['task.', 'memory.', 'session.', 'secret.', 'pull.'];
const projectKinds = new Set(['project.status_changed', 'project.composed', 'project.changed']);

/** A message written or edited with mentions in it: someone's inbox may have a new mention. */
function mentionsSomeone(event: Pick<EventEnvelope, 'kind'> & { payload?: unknown }): boolean {
  if (!event.kind.startsWith('thread.') && !event.kind.startsWith('message.')) return false;
  const message = (event.payload as { message?: { mentions?: unknown } } | undefined)?.message;
  return Array.isArray(message?.mentions) && message.mentions.length > 0;
}

export function reloadsInbox(event: Pick<EventEnvelope, 'kind'> & { payload?: unknown }): boolean {
  return inboxPrefixes.some((prefix) => event.kind.startsWith(prefix)) || mentionsSomeone(event);
}

export function reloadsProjects(event: Pick<EventEnvelope, 'kind'>): boolean {
  return projectKinds.has(event.kind);
}

export interface WorkspaceWatchHandlers {
  reloadInbox?: () => void;
  reloadProjects?: () => void;
}

/** Follows the workspace stream and calls the reloads after bursts; gives the stop function. */
export function watchWorkspace(workspaceId: string, handlers: WorkspaceWatchHandlers, options?: StreamOptions): () => void {
  const timers = new Map<'inbox' | 'projects', ReturnType<typeof setTimeout>>();
  let stopped = false;
  const later = (which: 'inbox' | 'projects') => {
    const run = which === 'inbox' ? handlers.reloadInbox : handlers.reloadProjects;
    if (!run) return;
    const pending = timers.get(which);
    if (pending !== undefined) clearTimeout(pending);
    timers.set(
      which,
      setTimeout(() => {
        timers.delete(which);
        if (!stopped) run();
      }, workspaceReloadPause),
    );
  };
  const stop = openWorkspaceStream(
    workspaceId,
    {
      onEvent: (event) => {
        if (reloadsInbox(event)) later('inbox');
        if (reloadsProjects(event)) later('projects');
      },
      onCaughtUp: () => later('inbox'),
      onProjects: () => {
        later('inbox');
        later('projects');
      },
    },
    options,
  );
  return () => {
    stopped = true;
    for (const timer of timers.values()) clearTimeout(timer);
    timers.clear();
    stop();
  };
}
