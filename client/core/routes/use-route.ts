import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { navigate, onLocationChange } from './navigate';
import { canonicalAddress, parseRoute, type Route } from './route';

const readPath = () => location.pathname;
const readSearch = () => location.search;

/** The current path, re-read on every "popstate". */
export function usePath(): string {
  return useSyncExternalStore(onLocationChange, readPath);
}

/** The current query (with its "?"), re-read on every "popstate". */
export function useSearch(): string {
  return useSyncExternalStore(onLocationChange, readSearch);
}

/** The route of the current path; only the path decides it. */
export function useRoute(): Route {
  const path = usePath();
  // The query matters only for the connect route's code.
  const search = useSearch();
  return useMemo(() => parseRoute(path, search), [path, search]);
}

/** Keeps project addresses canonical: aliases and unknown tabs are replaced without a history entry. */
export function useCanonicalAddress(): void {
  const path = usePath();
  useEffect(() => {
    const canonical = canonicalAddress(path, location.search);
    if (canonical !== null) navigate(canonical, { replace: true });
  }, [path]);
}
