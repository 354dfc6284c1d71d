import { useCallback, useEffect, useRef, useState } from 'react';

export interface Loaded<T> {
  data: T | null;
  loading: boolean;
  error: string | null;
  reload: () => void;
  /** Replaces the shown data with an answer the page already has. */
  set: (data: T) => void;
}

/** Loads once and on `reload`; an answer that arrives after a newer load started is dropped. */
export function useLoad<T>(load: () => Promise<T>, fallback: string): Loaded<T> {
  const [state, setState] = useState<{ data: T | null; loading: boolean; error: string | null }>({
    data: null,
    loading: true,
    error: null,
  });
  const turn = useRef(0);
  const loader = useRef(load);
  loader.current = load;

  const reload = useCallback(() => {
    const mine = ++turn.current;
    setState((s) => ({ ...s, loading: true }));
    loader.current().then(
      (data) => mine === turn.current && setState({ data, loading: false, error: null }),
      (err: unknown) => mine === turn.current && setState((s) => ({ ...s, loading: false, error: messageOf(err, fallback) })),
    );
  }, [fallback]);

  useEffect(() => {
    reload();
    return () => {
      turn.current++;
    };
  }, [reload]);

  const set = useCallback((data: T) => setState({ data, loading: false, error: null }), []);
  return { ...state, reload, set };
}

/** The server error's message, or the fallback for anything else. */
export function messageOf(err: unknown, fallback: string): string {
  if (err instanceof Error && err.name === 'ServerError' && err.message) return err.message;
  return fallback;
}
