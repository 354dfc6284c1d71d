// What Discuss reads, each kept current by the project's events: the thread list, one thread, the
// reader's mentions, the open tasks (for keys and "@" suggestions), and who and what may be asked.
import { useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters, prefixFilter } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { SESSION_MACHINE_KEY } from '../../../core/prefs/keys.ts';
import { onSignal } from '../../../core/prefs/signals.ts';
import { readLocal } from '../../../core/prefs/storage.ts';
import type { Member } from '../../../core/frame/palette-items.ts';
import { agentCandidates, botCandidates, peopleCandidates, sources, taskCandidates, type Candidate, type Sources, type TaskKey } from '../../messages/index.ts';
import { parseTasks, type Task } from '../../tasks/model/index.ts';
import { parseMentions, type Mention } from '../model/mentions.ts';
import { parseThreadDetail, parseThreadList, type ThreadDetail, type ThreadList } from '../model/thread.ts';

export const THREAD_MISSING = 'That thread does not exist, or you cannot open it';

/** Re-reads when another view of this project marked threads read. */
function useReadSignal(projectId: string, reload: () => Promise<void>) {
  useEffect(() => onSignal('discuss-read', (detail) => {
    if (!detail || detail === projectId) void reload();
  }), [projectId, reload]);
}

export function useThreads(projectId: string) {
  const loader = useProjectLoader<ThreadList>(projectId, async () => parseThreadList(await api.threads(projectId)), eventFilters.threads);
  useReadSignal(projectId, loader.reload);
  return loader;
}

const threadFilter = prefixFilter('task.', 'thread.', 'session.', 'message.', 'decision.');

export function useThread(projectId: string, threadId: string | null) {
  // The detail last read: messages that did not change keep their objects when it is read again.
  const held = useRef<ThreadDetail | null>(null);
  const loader = useProjectLoader<ThreadDetail | null>(
    threadId ? projectId : null,
    async () => {
      if (!threadId) return null;
      const detail = parseThreadDetail(await api.thread(projectId, threadId), held.current);
      if (!detail) throw new Error(THREAD_MISSING);
      return detail;
    },
    threadFilter,
    threadId,
  );
  held.current = loader.data ?? null;
  useReadSignal(projectId, loader.reload);
  return loader;
}

export function useMentions(projectId: string) {
  const loader = useProjectLoader<Mention[]>(projectId, async () => parseMentions(await api.projectMentions(projectId)), prefixFilter('thread.', 'mention.', 'message.'));
  useReadSignal(projectId, loader.reload);
  return loader;
}

// One empty list while loading: a new one on every render would change the suggestions, and the
// thread panel set from them, on every render.
const NO_TASKS: Task[] = [];

export function useOpenTasks(projectId: string) {
  const loader = useProjectLoader<Task[]>(projectId, async () => parseTasks(await api.tasks(projectId)), eventFilters.tasks);
  const tasks = loader.data;
  const keys = useMemo<TaskKey[]>(() => (tasks ?? []).filter((t) => t.state !== 'completed' && t.state !== 'cancelled').map((t) => ({ key: t.key, title: t.title })), [tasks]);
  return { tasks: tasks ?? NO_TASKS, keys, reload: loader.reload };
}

/** Bots and the reader's agents: read once per view; a failure leaves them out of the suggestions. */
function useAskable(projectId: string, readerId: string) {
  const [bots, setBots] = useState<Candidate[]>([]);
  const [agents, setAgents] = useState<Candidate[]>([]);
  useEffect(() => {
    let live = true;
    api.bots(projectId).then(
      (a) => live && setBots(botCandidates(a.bots, readerId)),
      () => undefined,
    );
    api.machines().then(
      (m) => live && setAgents(agentCandidates(m, readLocal(SESSION_MACHINE_KEY))),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [projectId, readerId]);
  return { bots, agents };
}

export function useSuggestionSources(projectId: string, readerId: string, members: readonly Member[], tasks: readonly Task[], here: ReadonlySet<string> | null): Sources & { anyAskable: boolean } {
  const { bots, agents } = useAskable(projectId, readerId);
  return useMemo(
    () => ({
      ...sources({
        people: peopleCandidates(members.map((m) => ({ user: m.user, role: m.role })), readerId, here),
        bots,
        agents,
        tasks: taskCandidates(tasks),
      }),
      anyAskable: bots.length > 0 || agents.length > 0,
    }),
    [members, readerId, here, bots, agents, tasks],
  );
}
