import { useCallback, useEffect, useRef, useState } from 'react';
import type { EventFilter } from './filters';
import { ProjectLoader, initialLoaderState, type LoaderState } from './project-loader';

export interface ProjectLoaderView<T> extends LoaderState<T> {
  reload(): Promise<void>;
}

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
  const [state, setState] = useState<LoaderState<T>>(initialLoaderState);
  const loader = useRef<ProjectLoader<T> | null>(null);
  if (!loader.current) loader.current = new ProjectLoader<T>(load, filter, setState);
  loader.current.load = load;
  loader.current.filter = filter;

  const key = extraKey === null || extraKey === undefined ? undefined : String(extraKey);
  useEffect(() => {
    const current = loader.current;
    current?.start(projectId, key);
    return () => current?.dispose();
  }, [projectId, key]);

  const reload = useCallback(() => loader.current?.reload() ?? Promise.resolve(), []);
  return { ...state, reload };
}
