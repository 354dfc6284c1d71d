// Loads one session and follows its stream. A long log is drawn from its latest events first (the
// server sends only those) while the earlier ones are read and the whole log is folded in the
// background; streamed events are folded in one at a time, in place, and the view redraws at most
// once per animation frame, however fast they come.
import { startTransition, useEffect, useState } from 'react';
import { openSessionFollow } from '../../../core/streams/session-follow.ts';
import { backFill, browserSlicer, openingPage, pageEvent, pageFailed, pageFilled, pageRecord, pageShown, pageStatus, TAIL_EVENTS, type BackFill, type SessionPage, type Slicer } from '../fold/index.ts';
import type { SessionRecord } from '../model/index.ts';

export interface LivePage {
  page: SessionPage;
  /** Moves on every change the view should show; memoised parts compare it. */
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

export function useSessionPage(sessionId: string, slicer?: Slicer): LivePage {
  const [live, setLive] = useState<LivePage>(() => ({ page: openingPage(sessionId), version: 0 }));
  useEffect(() => {
    let page = openingPage(sessionId);
    let version = 0;
    let filling: BackFill | null = null;
    let cancelFrame: (() => void) | null = null;
    const show = () => {
      cancelFrame?.();
      cancelFrame = null;
      setLive({ page, version: ++version });
    };
    // Streamed events draw as a transition: a key or a click that comes meanwhile goes first.
    const showSoon = () => {
      if (!cancelFrame)
        cancelFrame = nextFrame(() => {
          cancelFrame = null;
          startTransition(() => setLive({ page, version: ++version }));
        });
    };
    show();
    const stop = openSessionFollow<SessionRecord>(sessionId, {
      onLoaded: (session, events, earlier) => {
        filling?.cancel();
        const fill = backFill(events, {
          earlier: earlier ?? undefined,
          slicer: slicer ?? browserSlicer(),
          onDone: (whole) => {
            if (filling !== fill) return;
            filling = null;
            page = pageFilled(page, whole);
            show();
          },
        });
        filling = fill.done ? null : fill;
        page = pageShown(page, session, fill.shown, !fill.done);
        show();
      },
      onEvent: (event) => {
        if (filling ? filling.add(event) : pageEvent(page, event)) showSoon();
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
    }, { tail: TAIL_EVENTS });
    return () => {
      stop();
      filling?.cancel();
      cancelFrame?.();
    };
    // The slicer is fixed for the page's life.
  }, [sessionId]);
  return live;
}
