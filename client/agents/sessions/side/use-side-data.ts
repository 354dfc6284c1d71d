// What the side panel reads beyond the fold: the watch detail, the project's secrets and whether the
// reader may approve the session's secret requests. Late answers for an older key are dropped.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { FoldState } from '../fold/index.ts';
import type { SessionRecord } from '../model/types.ts';
import { parseWatchDetail, watchKey, type WatchDetail } from './rules/checks.ts';
import { readSecrets } from './rules/details.ts';
import type { ProjectSecret } from './rules/facts.ts';

/** How many pull-request lines the conversation holds: a new one reads the watch again. */
export function pullLines(fold: Pick<FoldState, 'items'>): number {
  let n = 0;
  for (const item of fold.items) if (item.type === 'pull') n++;
  return n;
}

export function useWatchDetail(session: SessionRecord, fold: FoldState): WatchDetail | null {
  const [detail, setDetail] = useState<WatchDetail | null>(null);
  const key = watchKey(session, pullLines(fold));
  const watched = session.watch !== null;
  useEffect(() => {
    let live = true;
    if (!watched) {
      setDetail(null);
      return;
    }
    api.pullWatch(session.id).then(
      (answer) => live && setDetail(parseWatchDetail(answer)),
      // A failed read hides the detail; the tab falls back to its note.
      () => live && setDetail(null),
    );
    return () => {
      live = false;
    };
  }, [session.id, key, watched]);
  return detail;
}

export function useProjectSecrets(projectId: string, sessionId: string): ProjectSecret[] {
  const [secrets, setSecrets] = useState<ProjectSecret[]>([]);
  useEffect(() => {
    let live = true;
    api.secrets(projectId).then(
      (answer) => live && setSecrets(readSecrets(answer)),
      () => live && setSecrets([]),
    );
    return () => {
      live = false;
    };
  }, [projectId, sessionId]);
  return secrets;
}

/** Whether the reader may approve; read only while a request is asking. A failed read counts as no. */
export function useMayApprove(sessionId: string, asking: boolean): boolean {
  const [may, setMay] = useState(false);
  useEffect(() => {
    let live = true;
    if (!asking) {
      setMay(false);
      return;
    }
    api.sessionSecretRequests(sessionId).then(
      (answer) => live && setMay((answer as { may_approve?: unknown } | null)?.may_approve === true),
      () => live && setMay(false),
    );
    return () => {
      live = false;
    };
  }, [sessionId, asking]);
  return may;
}
