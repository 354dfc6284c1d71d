// A decision the agent proposes to keep for the project, and a memory line it sent to review.
import { useState } from 'react';
import { Check } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Proposal } from '../../sessions/fold/index.ts';
import { failureText, useSessionCards } from './card-context.tsx';

const DECISION_MAX = 2000;

export function DecisionCard({ proposal, sessionId, owner }: { proposal: Proposal; sessionId: string; owner: boolean }) {
  const cards = useSessionCards();
  const project = cards?.project.name ?? 'the project';
  const [editing, setEditing] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  if (proposal.declined) return null;
  if (proposal.saved !== null) {
    return (
      <div className="ask done decision" role="note">
        <Check size={14} aria-hidden />
        <span>
          Saved to {project} as a decision: {proposal.saved}
        </span>
      </div>
    );
  }
  const text = editing ?? proposal.text;
  const run = (call: () => Promise<unknown>) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    call().then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(failureText(e, 'Could not do that.'));
      },
    );
  };
  return (
    <div className="ask decision" role="group" aria-label="Save this as a decision?">
      <div className="ask-head">
        <strong>Save this as a decision?</strong>
      </div>
      {editing === null ? (
        <p className="decision-text">{proposal.text}</p>
      ) : (
        <textarea
          className="decision-edit"
          aria-label="The decision"
          value={editing}
          maxLength={DECISION_MAX}
          rows={3}
          autoFocus
          onChange={(e) => setEditing(e.target.value)}
        />
      )}
      <div className="ask-foot">
        <span className={error ? 'err' : 'muted'}>{error ?? `Every agent in ${project} will be told it`}</span>
        {owner && (
          <span className="ask-btns">
            {editing === null && (
              <button type="button" className="btn sm ghost" disabled={busy} onClick={() => setEditing(proposal.text)}>
                Edit
              </button>
            )}
            <button type="button" className="btn sm ghost" disabled={busy} onClick={() => run(() => api.declineProposal(sessionId, proposal.id))}>
              Not now
            </button>
            <button type="button" className="btn sm pri" disabled={busy || text.trim() === ''} onClick={() => run(() => api.keepDecision(sessionId, text.trim(), proposal.id))}>
              Save decision
            </button>
          </span>
        )}
      </div>
    </div>
  );
}

/** Nothing shows until the line was sent to review. */
export function MemoryLine({ proposal }: { proposal: Proposal }) {
  if (!proposal.sent) return null;
  return (
    <div className="line memory" role="note">
      Sent to review as memory. It reaches agents after a person accepts it.
    </div>
  );
}
