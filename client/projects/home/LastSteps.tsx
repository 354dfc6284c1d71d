// A home row's unfolded last steps: read from the session when first unfolded.
import { useEffect, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { foldEvents, lastSteps, stepTarget, stepVerb, type SessionEvent, type Step } from '../../agents/sessions/fold/index.ts';

/** Enough of the session's end to hold its last few steps. */
const TAIL = 200;
export const STEPS_SHOWN = 4;

export function LastSteps({ sessionId }: { sessionId: string }) {
  const [steps, setSteps] = useState<Step[] | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    api.session(sessionId, TAIL).then(
      (detail) => {
        if (live) setSteps(lastSteps(foldEvents(detail.events as SessionEvent[]), STEPS_SHOWN));
      },
      (err: unknown) => {
        if (live) setFailed(err instanceof Error && err.message ? err.message : 'Its steps could not be read.');
      },
    );
    return () => {
      live = false;
    };
  }, [sessionId]);
  if (failed) return <p className="home-steps-quiet fail">{failed}</p>;
  if (!steps) return <p className="home-steps-quiet muted">Reading its steps</p>;
  if (steps.length === 0) return <p className="home-steps-quiet muted">No steps yet</p>;
  return (
    <ol className="home-steps">
      {steps.map((s) => (
        <li key={s.id}>
          <span className="home-step-verb">{stepVerb(s)}</span> <span className="home-step-target">{stepTarget(s).text}</span>
        </li>
      ))}
    </ol>
  );
}
