// Follows a session for its review: the record, the last changes, report drafts, and the review
// itself, read again whenever the session's events say it changed.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { openSessionFollow } from '../../../core/streams/session-follow.ts';
import { readReview, type Review } from '../model/review.ts';
import { foldEvent, noEvents, readSession, type ReviewEvents, type ReviewSession } from '../model/session.ts';

export const OPEN_MISSING = 'That session does not exist, or you cannot open it.';
export const REVIEW_FAILED = 'Could not read the review.';
export const OPENING = 'Opening the review';

export interface ReviewData {
  status: 'loading' | 'failed' | 'ready';
  error: string | null;
  session: ReviewSession | null;
  events: ReviewEvents;
  review: Review | null;
  /** Takes the review a change answered with. */
  setReview: (review: Review) => void;
}

export function useReview(sessionId: string): ReviewData {
  const [session, setSession] = useState<ReviewSession | null>(null);
  const [events, setEvents] = useState<ReviewEvents>(noEvents);
  const [review, setReview] = useState<Review | null>(null);
  const [failed, setFailed] = useState<string | null>(null);

  useEffect(() => {
    let folded = noEvents();
    let asked = 0;
    let shown = 0;
    let stopped = false;
    // An answer older than the one shown is dropped; a newer one replaces it.
    const read = () => {
      const mine = ++asked;
      api.review(sessionId).then(
        (answer) => {
          if (stopped || mine < shown) return;
          shown = mine;
          setReview(readReview(answer));
        },
        () => {
          if (!stopped && mine === asked) setFailed((f) => f ?? REVIEW_FAILED);
        },
      );
    };
    // The first read does not wait for the session, so the page can draw as soon as both are in; the
    // read after the session's events is the one that counts.
    read();
    const stop = openSessionFollow(sessionId, {
      onLoaded: (record, list) => {
        folded = list.reduce(foldEvent, noEvents());
        setSession(readSession(record));
        setEvents(folded);
        read();
      },
      onEvent: (event) => {
        const next = foldEvent(folded, event);
        if (next === folded) return;
        const reread = next.reviewSeq !== folded.reviewSeq;
        folded = next;
        setEvents(next);
        if (reread) read();
      },
      onSession: (record) => setSession(readSession(record)),
      onStatus: (status) => {
        if (status === 'failed') setFailed(OPEN_MISSING);
      },
    });
    return () => {
      stopped = true;
      stop();
    };
  }, [sessionId]);

  const status = failed ? 'failed' : session && review ? 'ready' : 'loading';
  return { status, error: failed, session, events, review, setReview };
}
