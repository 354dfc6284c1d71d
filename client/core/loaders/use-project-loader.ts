import { useCallback, useEffect, useRef, useState } from 'react';
import type { EventFilter } from './filters';
import { ProjectLoader, initialLoaderState, type LoaderState } from './project-loader';

export interface ProjectLoaderView<T> extends LoaderState<T> {
  reload(): Promise<void>;
}

interface Held<T> {
  /** The project and key the state belongs to. */
  owner: string;
  state: LoaderState<T>;
}

const ownerOf = (projectId: string | null | undefined, key: string | undefined) => JSON.stringify([projectId || null, key ?? null]);

/**
 * Loads a project's list or record and keeps it current. The newest `load` and `filter` are always
 * used; a change of `projectId` or `extraKey` starts over.
 */
export function useProjectLoader<T>(
  projectId: string | null | undefined,
  load: () => Promise<T>,
  filter: EventFilter,
  extraKey?: string | number | null,
): ProjectLoaderView<T> {
  const key = extraKey === null || extraKey === undefined ? undefined : String(extraKey);
  const owner = ownerOf(projectId, key);
  const [held, setHeld] = useState<Held<T>>(() => ({ owner, state: initialLoaderState }));
  const loading = useRef(owner);
  const loader = useRef<ProjectLoader<T> | null>(null);
  if (!loader.current) loader.current = new ProjectLoader<T>(load, filter, (state) => setHeld({ owner: loading.current, state }));
  loader.current.load = load;
  loader.current.filter = filter;

  useEffect(() => {
    const current = loader.current;
    if (!current) return;
    loading.current = owner;
    current.start(projectId, key);
    return () => current.dispose();
  }, [projectId, key]);

  const reload = useCallback(() => loader.current?.reload() ?? Promise.resolve(), []);
  // The render that follows a change of project comes before the loader has started over: what it
  // holds belongs to the previous project and must not be shown under the new one.
  const state = held.owner === owner ? held.state : initialLoaderState;
  return { ...state, reload };
}
