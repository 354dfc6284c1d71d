// The composer's data: the draft (re-read on demand) and the talk, the draft project's newest open
// session, followed over its stream.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { ServerError } from '../../core/http/server-error.ts';
import { openSessionFollow } from '../../core/streams/session-follow.ts';
import type { TalkEvent } from './bits.ts';
import { readDraft, type DraftDetail } from './draft-rules.ts';

export function refusal(err: unknown, fallback: string): string {
  return err instanceof ServerError && err.message ? err.message : fallback;
}

export type DraftLoad = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'ready'; detail: DraftDetail };

export function useDraft(projectId: string): { load: DraftLoad; reload: () => Promise<DraftDetail | null> } {
  const [load, setLoad] = useState<DraftLoad>({ state: 'loading' });
  const live = useRef(true);
  const reload = useCallback(
    () =>
      api.draft(projectId).then(
        (answer) => {
          const a = answer as { project?: DraftDetail['project']; draft?: unknown };
          if (!a?.project) throw new Error('no project');
          const detail = { project: a.project, draft: readDraft(a.draft) };
          if (live.current) setLoad({ state: 'ready', detail });
          return detail;
        },
        (err: unknown) => {
          // A re-read that fails keeps what was shown; only the first read shows the failure.
          if (live.current) setLoad((old) => (old.state === 'ready' ? old : { state: 'failed', message: refusal(err, 'This draft could not be read.') }));
          return null;
        },
      ),
    [projectId],
  );
  useEffect(() => {
    live.current = true;
    void reload();
    return () => {
      live.current = false;
    };
  }, [reload]);
  return { load, reload };
}

export interface TalkRecord {
  id: string;
  state: string;
  agent: string;
  agent_name: string | null;
  machine: { id: string; name: string; online: boolean } | null;
  created_at: string;
}

/** The newest session of the draft that has not ended, from the project's session list. */
export function newestTalk(items: readonly Record<string, unknown>[]): TalkRecord | null {
  const open = items.flatMap((item) => {
    const s = item.visibility === 'open' ? (item.session as TalkRecord | undefined) : undefined;
    return s && s.state !== 'ended' ? [s] : [];
  });
  open.sort((a, b) => b.created_at.localeCompare(a.created_at));
  return open[0] ?? null;
}

export type TalkLoad = { state: 'finding' } | { state: 'none' } | { state: 'failed'; message: string } | { state: 'open'; session: TalkRecord; events: TalkEvent[]; loaded: boolean };

export function useTalk(projectId: string): { talk: TalkLoad; follow: (sessionId: string) => void } {
  const [sessionId, setSessionId] = useState<string | null>(null);
  const [talk, setTalk] = useState<TalkLoad>({ state: 'finding' });

  useEffect(() => {
    let live = true;
    api.sessions(projectId).then(
      (list) => {
        if (!live) return;
        const found = newestTalk(list.sessions ?? []);
        if (found) setSessionId((id) => id ?? found.id);
        else setTalk((t) => (t.state === 'finding' ? { state: 'none' } : t));
      },
      (err: unknown) => {
        if (live) setTalk((t) => (t.state === 'finding' ? { state: 'failed', message: refusal(err, 'The talk could not be read.') } : t));
      },
    );
    return () => {
      live = false;
    };
  }, [projectId]);

  useEffect(() => {
    if (!sessionId) return;
    let events: TalkEvent[] = [];
    let session: TalkRecord | null = null;
    let loaded = false;
    let frame: ReturnType<typeof setTimeout> | null = null;
    const show = () => {
      frame = null;
      if (session) setTalk({ state: 'open', session, events, loaded });
    };
    // Streamed events come fast; the page draws them at most every 50 ms.
    const soon = () => {
      if (frame === null) frame = setTimeout(show, 50);
    };
    const stop = openSessionFollow<TalkRecord>(sessionId, {
      onLoaded: (s, list) => {
        session = s;
        events = list as TalkEvent[];
        loaded = true;
        show();
      },
      onEvent: (event) => {
        events = [...events, event as TalkEvent];
        soon();
      },
      onSession: (s) => {
        session = s;
        soon();
      },
      onStatus: (status, error) => {
        if (status === 'failed' && !session) setTalk({ state: 'failed', message: error ?? 'The talk could not be read.' });
      },
    });
    return () => {
      stop();
      if (frame !== null) clearTimeout(frame);
    };
  }, [sessionId]);

  return { talk, follow: setSessionId };
}
