// The Connections page's two reads: each follows its project events and reads again every 30 seconds,
// so a delivery shows without a reload.
import { useCallback, useEffect } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { readGithubDetails, readServiceHooks } from '../model/hooks.ts';

export const REREAD_MS = 30_000;

function useEvery(ms: number, run: () => void): void {
  useEffect(() => {
    const timer = setInterval(run, ms);
    return () => clearInterval(timer);
  }, [ms, run]);
}

export function useGithubDetails(projectId: string) {
  const load = useCallback(() => api.githubHookDetails(projectId).then(readGithubDetails), [projectId]);
  const loader = useProjectLoader(projectId, load, eventFilters.githubHookDetails);
  const reread = useCallback(() => void loader.reload(), [loader.reload]); // eslint-disable-line react-hooks/exhaustive-deps
  useEvery(REREAD_MS, reread);
  return loader;
}

export function useServiceHooks(projectId: string) {
  const load = useCallback(() => api.serviceHooks(projectId).then(readServiceHooks), [projectId]);
  const loader = useProjectLoader(projectId, load, eventFilters.serviceHooks);
  const reread = useCallback(() => void loader.reload(), [loader.reload]); // eslint-disable-line react-hooks/exhaustive-deps
  useEvery(REREAD_MS, reread);
  return loader;
}
