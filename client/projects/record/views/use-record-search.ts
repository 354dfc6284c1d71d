// The search over the record: the words, a pause, then the answer (or that it failed).
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { readSearch, type RecordSearch } from '../model/read.ts';

const SEARCH_PAUSE = 250;

export type RecordSearchState = { words: string; result: RecordSearch | null; error: boolean; busy: boolean };

export function useRecordSearch(projectId: string, words: string) {
  const [state, setState] = useState<RecordSearchState>({ words: '', result: null, error: false, busy: false });
  useEffect(() => {
    const q = words.trim();
    if (!q) {
      setState({ words: '', result: null, error: false, busy: false });
      return;
    }
    let live = true;
    setState((s) => ({ ...s, busy: true }));
    const timer = setTimeout(() => {
      api.searchRecord(projectId, q).then(
        (a) => live && setState({ words: q, result: readSearch(a), error: false, busy: false }),
        () => live && setState({ words: q, result: null, error: true, busy: false }),
      );
    }, SEARCH_PAUSE);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [projectId, words]);
  return state;
}
