// The agent's draft beside the description: its progress, its answer, and the choices for it.
import { useState } from 'react';
import { Sparkles } from 'lucide-react';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { wroteFrom, type DraftPhase } from './agent-draft.ts';
import type { DraftRun } from './use-agent-draft.ts';

interface Props {
  projectId: string;
  agentName: string;
  run: DraftRun;
  phase: DraftPhase;
  /** The reader's description when the draft was asked for a whole description over their words. */
  yours: string;
  onReplace(answer: string): void;
  onAddBelow(answer: string): void;
  onKeep(answer: string): void;
  onTryAgain(): void;
  onTell(text: string): void;
  onDiscard(): void;
}

export function AgentDraftPanel({ projectId, agentName, run, phase, yours, onReplace, onAddBelow, onKeep, onTryAgain, onTell, onDiscard }: Props) {
  const [change, setChange] = useState('');
  const whole = run.ask.aim === 'description';
  const hadWords = whole && yours.trim() !== '';
  const send = () => {
    if (!change.trim()) return;
    onTell(change);
    setChange('');
  };
  return (
    <section className="tn-agent" aria-label="Your agent's draft" aria-live="polite">
      <header className="tn-agent-head">
        <Sparkles size={14} aria-hidden />
        <strong>{agentName}</strong>
        {phase.phase === 'starting' && <span>is starting</span>}
        {phase.phase === 'writing' && <span>is writing</span>}
        {phase.phase === 'done' && (
          <>
            <span>{wroteFrom(whole && run.ask.description.trim() !== '', run.ask.references.length)}</span>
            <span className="tn-quiet">took {phase.seconds}s</span>
          </>
        )}
      </header>
      {phase.phase === 'start-failed' && (
        <div className="tn-agent-row">
          <p className="err" role="alert">{phase.message}</p>
          <button type="button" className="btn sm" onClick={onDiscard}>Close</button>
        </div>
      )}
      {phase.phase === 'stopped' && (
        <div className="tn-agent-row">
          <p className="hint">{phase.reason}</p>
          <button type="button" className="btn sm" onClick={onDiscard}>Discard</button>
        </div>
      )}
      {(phase.phase === 'starting' || phase.phase === 'writing') && (
        <div className="tn-agent-row">
          <span className="tn-dots" aria-hidden><i /><i /><i /></span>
          <button type="button" className="btn sm ghost" onClick={onDiscard}>Discard</button>
        </div>
      )}
      {phase.phase === 'done' && (
        <>
          {hadWords && (
            <div className="tn-yours">
              <div className="tn-yours-head"><span>Your words</span><span className="tn-quiet">kept until you choose</span></div>
              <Markdown text={yours} projectId={projectId} className="tn-md" />
            </div>
          )}
          <div className="tn-answer">
            <Markdown text={phase.answer} projectId={projectId} className="tn-md" />
          </div>
          <div className="tn-agent-row">
            <input
              className="inp tn-tell"
              aria-label="Tell it what to change"
              placeholder="Tell it what to change"
              value={change}
              maxLength={2000}
              onChange={(e) => setChange(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
                  e.preventDefault();
                  e.stopPropagation();
                  send();
                }
              }}
            />
            {hadWords ? (
              <>
                <button type="button" className="btn sm pri" onClick={() => onReplace(phase.answer)}>Replace yours</button>
                <button type="button" className="btn sm" onClick={() => onAddBelow(phase.answer)}>Add below yours</button>
              </>
            ) : (
              <>
                <button type="button" className="btn sm" onClick={onTryAgain}>Try again</button>
                <button type="button" className="btn sm pri" onClick={() => onKeep(phase.answer)}>Keep</button>
              </>
            )}
            <button type="button" className="btn sm ghost" onClick={onDiscard}>Discard</button>
          </div>
        </>
      )}
    </section>
  );
}
