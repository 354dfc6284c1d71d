// The project's people and the workspace's members, re-read after every change of people.
import { useCallback, useEffect, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { eventFilters } from '../../core/loaders/filters.ts';
import { useProjectLoader } from '../../core/loaders/use-project-loader.ts';
import { onSignal, signal } from '../../core/prefs/signals.ts';
import type { Invite, PeopleAnswer, WorkspaceMember } from './types.ts';

export const PEOPLE_FAILED = 'The people of this project could not be read.';
export const PEOPLE_LOADING = 'Loading the people';

export function useProjectPeople(projectId: string | null) {
  const view = useProjectLoader<PeopleAnswer>(
    projectId,
    () => api.projectPeople(projectId ?? '') as unknown as Promise<PeopleAnswer>,
    eventFilters.people,
  );
  const { reload } = view;
  useEffect(() => onSignal('people-changed', () => void reload()), [reload]);
  return view;
}

interface Listed<T> {
  data: T[] | null;
  error: string | null;
  reload: () => void;
}

/** A workspace list read once and again on "dovrel:people-changed"; a failed re-read keeps the last good list. */
function useWorkspaceList<T>(workspaceId: string | null, load: (id: string) => Promise<unknown>, enabled = true, again?: unknown): Listed<T> {
  const [state, setState] = useState<{ id: string | null; data: T[] | null; error: string | null }>({ id: null, data: null, error: null });
  const [round, setRound] = useState(0);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  useEffect(() => onSignal('people-changed', reload), [reload]);
  useEffect(() => {
    if (!workspaceId || !enabled) return;
    let live = true;
    load(workspaceId).then(
      (list) => live && setState({ id: workspaceId, data: Array.isArray(list) ? (list as T[]) : [], error: null }),
      (e: unknown) => live && setState((old) => ({ id: workspaceId, data: old.id === workspaceId ? old.data : null, error: (e as Error).message })),
    );
    return () => {
      live = false;
    };
    // `load` is a fixed call per use.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [workspaceId, enabled, round, again]);
  const current = state.id === workspaceId;
  return { data: current ? state.data : null, error: current ? state.error : null, reload };
}

/** `again`: anything whose change means the list may have changed elsewhere (the frame's members, re-read
 * when the workspace stream says people came or went). */
export const useMembers = (workspaceId: string | null, again?: unknown) =>
  useWorkspaceList<WorkspaceMember>(workspaceId, (id) => api.members(id), true, again);
export const useInvites = (workspaceId: string | null, admin: boolean, again?: unknown) =>
  useWorkspaceList<Invite>(workspaceId, (id) => api.invites(id), admin, again);

/** Tells every people list to re-read. */
export const peopleChanged = () => signal('people-changed');

export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
