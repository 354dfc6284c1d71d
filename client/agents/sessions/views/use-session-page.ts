// Loads one session and follows its stream. Streamed events are folded in one at a time, in place;
// the view redraws at most once per animation frame, however fast they come.
import { useEffect, useState } from 'react';
import { openSessionFollow } from '../../../core/streams/session-follow.ts';
import { openingPage, pageEvent, pageFailed, pageLoaded, pageRecord, pageStatus, type SessionPage } from '../fold/index.ts';
import type { SessionRecord } from '../model/index.ts';

export interface LivePage {
  page: SessionPage;
  /** The fold's version when this render was made; memoised parts compare it. */
  version: number;
}

const nextFrame = (run: () => void): (() => void) => {
  if (typeof requestAnimationFrame === 'function') {
    const id = requestAnimationFrame(run);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(run, 16);
  return () => clearTimeout(id);
};

export function useSessionPage(sessionId: string): LivePage {
  const [live, setLive] = useState<LivePage>(() => ({ page: openingPage(sessionId), version: 0 }));
  useEffect(() => {
    let page = openingPage(sessionId);
    let cancelFrame: (() => void) | null = null;
    const show = () => {
      cancelFrame?.();
      cancelFrame = null;
      setLive({ page, version: page.fold.version });
    };
    const showSoon = () => {
      if (!cancelFrame) cancelFrame = nextFrame(show);
    };
    show();
    const stop = openSessionFollow<SessionRecord>(sessionId, {
      onLoaded: (session, events) => {
        page = pageLoaded(page, session, events);
        show();
      },
      onEvent: (event) => {
        if (pageEvent(page, event)) showSoon();
      },
      onSession: (session) => {
        page = pageRecord(page, session);
        show();
      },
      onStatus: (status, error) => {
        if (status === 'loading') return;
        page = status === 'failed' ? pageFailed(page, error ?? null) : pageStatus(page, status);
        show();
      },
    });
    return () => {
      stop();
      cancelFrame?.();
    };
  }, [sessionId]);
  return live;
}
