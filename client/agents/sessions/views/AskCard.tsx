// A permission request in the conversation: what the agent wants to do and, for the owner, one
// button per option (rejections first, "allow once" last, held to approve).
import { useState } from 'react';
import { Check, X } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import { allows, stepTarget, stepVerb, youOrOwner, type Ask, type AskOption, type Step, type Viewer } from '../fold/index.ts';
import { StepDetailView } from './StepDetail.tsx';

const ORDER = (kind: string): number => (kind === 'reject_once' ? 0 : kind === 'reject_always' ? 1 : kind === 'allow_always' ? 3 : kind === 'allow_once' ? 4 : 2);

export function orderedOptions(options: readonly AskOption[]): AskOption[] {
  return options.map((o, i) => ({ o, i })).sort((a, b) => ORDER(a.o.kind) - ORDER(b.o.kind) || a.i - b.i).map((x) => x.o);
}

function heading(ask: Ask, step: Step | null): string {
  if (!step) return ask.title.replace(/`/g, '');
  if (step.kind === 'execute') return 'Run a command';
  const target = stepTarget(step).text;
  const path = step.locations[0]?.path ?? step.diffs[0]?.path ?? ask.diffs[0]?.path ?? target;
  const name = path.replace(/^file:\/\//, '').split('/').pop() || target;
  if (step.kind === 'edit') return `Edit ${name}`;
  if (step.kind === 'delete') return `Delete ${name}`;
  return `${stepVerb(step)} ${target}`;
}

const holdKey = (e: KeyboardEvent) => e.key === 'Enter' && (e.ctrlKey || e.metaKey);

export function AskCard({ ask, step, viewer, sessionId, machine }: { ask: Ask; step: Step | null; viewer: Viewer; sessionId: string; machine: string | null }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const owner = viewer.meId !== null && viewer.owner?.id === viewer.meId;
  const title = heading(ask, step);
  if (ask.answer !== undefined && !step) {
    const chosen = ask.options.find((o) => o.id === ask.answer);
    return (
      <div className="ask done">
        {allows(ask) ? <Check size={14} aria-hidden /> : <X size={14} aria-hidden />}
        <span>
          {title}: {chosen ? chosen.name : 'not answered'}
        </span>
      </div>
    );
  }
  if (ask.answer !== undefined) return null;
  const send = (optionId: string) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    api.answer(sessionId, ask.requestId, optionId).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(e instanceof Error && e.message ? e.message : 'Could not send the answer.');
      },
    );
  };
  const diffsStep: Step | null = ask.diffs.length > 0 ? { ...(step ?? blankStep), kind: 'edit', diffs: ask.diffs, output: null } : step;
  return (
    <div className="ask" role="group" aria-label={title}>
      <div className="ask-head">
        <strong>{title}</strong>
        {machine && <span className="pill plain">on {machine}</span>}
      </div>
      {step?.kind === 'execute' && <pre className="ask-cmd">{stepTarget(step).text}</pre>}
      {ask.title && ask.title.replace(/`/g, '') !== title && step?.kind !== 'execute' && <div className="ask-title">{ask.title}</div>}
      {diffsStep && diffsStep.diffs.length > 0 && <StepDetailView step={diffsStep} />}
      <div className="ask-foot">
        <span className={error ? 'err' : 'muted'}>{error ?? (step ? `Waiting on ${youOrOwner(viewer)}` : 'Waiting for the owner')}</span>
        {owner && (
          <span className="ask-btns">
            {orderedOptions(ask.options).map((o) =>
              o.kind === 'allow_once' ? (
                <HoldButton key={o.id} className="btn sm pri" label={o.name} onApprove={() => send(o.id)} keyTest={holdKey} disabled={busy} />
              ) : (
                <button key={o.id} type="button" className={`btn sm${o.kind.startsWith('reject') ? ' ghost' : ''}`} disabled={busy} onClick={() => send(o.id)}>
                  {o.name}
                </button>
              ),
            )}
          </span>
        )}
      </div>
    </div>
  );
}

const blankStep: Step = {
  id: '',
  title: '',
  kind: 'edit',
  status: 'pending',
  output: null,
  target: null,
  locations: [],
  diffs: [],
  exitCode: null,
  startedAt: '',
  endedAt: null,
};
