// A permission request as an inbox card: what the session wants to do, Deny, always, and Allow once
// held. Opening the card opens the session.
import '../../../assets/styles/asks-reports.css';
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import { foldEvents, type SessionEvent } from '../../sessions/fold/index.ts';
import { agentName } from '../../sessions/model/index.ts';
import { StepDetailView } from '../../sessions/views/StepDetail.tsx';
import { askContext, type AskContext, type PermissionItem } from '../rules/inbox-items.ts';
import { allowOnceOption, alwaysOption, answeredHistory, denyOption, inboxPermissionText, inboxPill, lastStepsLine } from '../rules/permission.ts';
import { failureText } from '../views/card-context.tsx';

function useAskContext(sessionId: string, requestId: string): AskContext | null {
  const [context, setContext] = useState<AskContext | null>(null);
  useEffect(() => {
    let live = true;
    api.session(sessionId).then(
      (answer) => {
        const events = ((answer as { events?: unknown }).events ?? []) as SessionEvent[];
        if (live) setContext(askContext(foldEvents(events), requestId));
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [sessionId, requestId]);
  return context;
}

export function PermissionInboxCard({ item, onOpen }: { item: PermissionItem; onOpen: (sessionId: string) => void }) {
  const context = useAskContext(item.sessionId, item.requestId);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  if (item.allowed !== null) {
    return (
      <article className="inbox-ask done" aria-label={item.sessionTitle}>
        <span>{answeredHistory(item.allowed, item.answer)}</span>
        <span className="muted">{item.title}</span>
      </article>
    );
  }
  const deny = denyOption(item.options);
  const always = alwaysOption(item.options);
  const once = allowOnceOption(item.options);
  const send = (optionId: string | null) => {
    setBusy(true);
    setError(null);
    api.answer(item.sessionId, item.requestId, optionId).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(failureText(e, 'Could not send the answer.'));
      },
    );
  };
  const text = inboxPermissionText({
    title: item.title,
    taskKey: item.task,
    machine: item.machine,
    environment: item.environment,
    fileKind: context?.fileKind ?? null,
    fileName: context?.fileName ?? null,
  });
  const steps = context ? lastStepsLine(context.lastSteps) : null;
  return (
    <article
      className="inbox-ask"
      aria-label={item.sessionTitle}
      onClick={(e) => {
        if (!(e.target as HTMLElement).closest('button')) onOpen(item.sessionId);
      }}
    >
      <div className="inbox-ask-head">
        <span className="pill acc sm">{inboxPill(context?.fileKind ?? null)}</span>
        <h3>{item.sessionTitle}</h3>
      </div>
      <p>{text}</p>
      {context?.fileKind && context.diffs.length > 0 && (
        <StepDetailView step={{ id: '', title: item.title, kind: 'edit', status: 'pending', output: null, target: null, locations: [], diffs: context.diffs, exitCode: null, startedAt: '', endedAt: null }} />
      )}
      <div className="chips">
        {[item.project, item.task, item.machine].filter((c): c is string => !!c).map((c) => (
          <span key={c} className="chip">
            {c}
          </span>
        ))}
      </div>
      <div className="ask-foot">
        <span className={error ? 'err' : 'muted'}>{error ?? [item.agent ? agentName(item.agent) : null, steps].filter(Boolean).join(' · ')}</span>
        <span className="ask-btns">
          <button type="button" className="btn sm ghost" disabled={busy} onClick={() => send(deny?.id ?? null)}>
            Deny
          </button>
          {always && (
            <button type="button" className="btn sm" disabled={busy} onClick={() => send(always.option.id)}>
              {always.label}
            </button>
          )}
          {once && <HoldButton className="sm" label="Allow once" disabled={busy} onApprove={() => send(once.id)} keyTest={(e) => e.key === 'Enter' && (e.ctrlKey || e.metaKey)} />}
        </span>
      </div>
    </article>
  );
}
