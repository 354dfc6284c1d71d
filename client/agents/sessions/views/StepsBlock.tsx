// A run of the agent's steps: a header with the count, one row per step with its verb, target and
// outcome, the detail of the row that is open, and the block's open ask last. Very long runs show
// their latest rows and fold the earlier ones behind a button.
import { memo, useState } from 'react';
import { ChevronDown, ChevronRight, LoaderCircle } from 'lucide-react';
import { hasDetail, isThinking, stepIcon, stepOutcome, stepsHeader, stepTarget, stepVerb, type Step, type Viewer } from '../fold/index.ts';
import { AskCard } from './AskCard.tsx';
import { NamedIcon } from './icons.tsx';
import { StepDetailView } from './StepDetail.tsx';

const SHOWN_ROWS = 150;

interface StepsBlockProps {
  steps: Step[];
  /** Changes whenever anything the block shows changes (the fold edits steps in place). */
  signature: string;
  itemSignature: string;
  viewer: Viewer;
  first: boolean;
  live: boolean;
  /** Every step of the item, for the first block's header. */
  itemSteps: Step[];
  sessionId: string;
  machine: string | null;
}

function StepsBlockInner({ steps, viewer, first, live, itemSteps, sessionId, machine }: StepsBlockProps) {
  const [folded, setFolded] = useState(false);
  const [open, setOpen] = useState<string | null>(null);
  const [all, setAll] = useState(false);
  const shown = steps.filter((s) => !isThinking(s));
  if (shown.length === 0) return null;
  const openAsk = shown.find((s) => s.ask && s.ask.answer === undefined) ?? null;
  if (!first && shown.length === 1 && openAsk) {
    return <AskCard ask={openAsk.ask!} step={openAsk} viewer={viewer} sessionId={sessionId} machine={machine} />;
  }
  const hidden = all ? 0 : Math.max(0, shown.length - SHOWN_ROWS);
  const rows = hidden > 0 ? shown.slice(hidden) : shown;
  const openStep = open ? shown.find((s) => s.id === open) ?? null : null;
  return (
    <div className="steps">
      {first && (
        <button type="button" className="steps-head" aria-expanded={!folded} onClick={() => setFolded(!folded)}>
          {folded ? <ChevronRight size={13} aria-hidden /> : <ChevronDown size={13} aria-hidden />}
          <span>{stepsHeader(itemSteps, viewer, live).join(' \u00b7 ')}</span>
        </button>
      )}
      {!folded && (
        <>
          {hidden > 0 && (
            <button type="button" className="steps-more" onClick={() => setAll(true)}>
              Show {hidden} earlier
            </button>
          )}
          <ul className="steps-rows">
            {rows.map((step) => {
              const outcome = stepOutcome(step, viewer);
              const target = stepTarget(step);
              const detail = hasDetail(step);
              const isOpen = open === step.id;
              return (
                <li key={step.id} className={`step${isOpen ? ' open' : ''}`}>
                  <button
                    type="button"
                    className="step-row"
                    disabled={!detail}
                    aria-expanded={detail ? isOpen : undefined}
                    aria-label={`${stepVerb(step)} ${target.text}${target.place ? ` ${target.place}` : ''}: ${outcome.text}`}
                    onClick={() => setOpen(isOpen ? null : step.id)}
                  >
                    <span className="step-icon">
                      <NamedIcon name={stepIcon(step)} size={13} />
                    </span>
                    <span className="step-verb">{stepVerb(step)}</span>
                    <span className="step-target">
                      {target.text}
                      {target.place && <span className="step-place"> {target.place}</span>}
                    </span>
                    <span className={`step-out${outcome.fail ? ' fail' : ''}${outcome.asking ? ' asking' : ''}`}>
                      {outcome.spinner && <LoaderCircle size={12} className="spin" aria-hidden />}
                      {outcome.text}
                    </span>
                  </button>
                </li>
              );
            })}
          </ul>
          {openStep && <StepDetailView step={openStep} />}
        </>
      )}
      {openAsk && <AskCard ask={openAsk.ask!} step={openAsk} viewer={viewer} sessionId={sessionId} machine={machine} />}
    </div>
  );
}

export const StepsBlock = memo(
  StepsBlockInner,
  (a, b) =>
    a.steps === b.steps &&
    a.signature === b.signature &&
    a.itemSignature === b.itemSignature &&
    a.first === b.first &&
    a.live === b.live &&
    a.viewer.meId === b.viewer.meId &&
    a.viewer.owner?.id === b.viewer.owner?.id &&
    a.sessionId === b.sessionId &&
    a.machine === b.machine,
);
