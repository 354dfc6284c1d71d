// One drafting session at a time: started words-only on the reader's picked machine, followed
// live, and ended when its words are kept or thrown away.
import { useCallback, useEffect, useRef, useState } from 'react';
import { buildStartRequest, homeAgentPick } from '../../../agents/composer/rules/index.ts';
import { useMachines } from '../../../agents/machines/views/use-machines.ts';
import { api } from '../../../core/api/catalogue.ts';
import { homeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { useSessionStream } from '../../../core/streams/use-session-stream.ts';
import {
  draftButtonState,
  draftPhase,
  draftPrompt,
  draftSessionTitle,
  draftTurnFrom,
  START_FAILED,
  TRY_AGAIN_PROMPT,
  type DraftAim,
  type DraftPhase,
} from './agent-draft.ts';
import { refusal } from '../model/refusal.ts';

export interface DraftAsk {
  aim: DraftAim;
  title: string;
  description: string;
  references: string[];
  /** Picked words and where they stand, for "Ask your agent"; where the block was typed for a checklist. */
  range?: { start: number; end: number; text: string };
}

export interface DraftRun {
  ask: DraftAsk;
  sessionId: string | null;
  startError: string | null;
}

export interface AgentDraft {
  button: { enabled: boolean; tip: string };
  agentName: string;
  run: DraftRun | null;
  phase: DraftPhase | null;
  start(ask: DraftAsk): void;
  tell(text: string): void;
  tryAgain(): void;
  /** Ends the session and closes the panel. */
  finish(): void;
}

export function useAgentDraft(projectId: string, title: string): AgentDraft {
  const { machines } = useMachines();
  const pick = machines ? homeAgentPick(machines, homeAgent(), prefs.sessionMachine()) : null;
  const agent = pick?.machine.agents.find((a) => a.id === pick.agentId);
  const agentName = agent?.name ?? pick?.agentId ?? 'Your agent';
  const button = draftButtonState(title, machines, pick?.machine ?? null, agentName);
  const [run, setRun] = useState<DraftRun | null>(null);
  const stream = useSessionStream<{ state?: string }>(run?.sessionId ?? null);
  const state = stream.session?.state ?? null;
  const phase: DraftPhase | null = !run
    ? null
    : run.startError
      ? { phase: 'start-failed', message: run.startError }
      : !run.sessionId
        ? { phase: 'starting' }
        : draftPhase(draftTurnFrom(stream.events as never, state));

  const current = useRef(run);
  current.current = run;
  const end = (sessionId: string | null | undefined) => {
    if (sessionId) api.endSession(sessionId).catch(() => undefined);
  };
  // A dialog closed with a draft still going ends its session.
  useEffect(() => () => end(current.current?.sessionId), []);

  const start = useCallback(
    (ask: DraftAsk) => {
      if (!pick) return;
      end(current.current?.sessionId);
      const next: DraftRun = { ask, sessionId: null, startError: null };
      setRun(next);
      const body = buildStartRequest('task-draft', {
        prompt: draftPrompt({ aim: ask.aim, title: ask.title, description: ask.description, references: ask.references.length, picked: ask.range?.text }),
        machine: pick.machine,
        agentId: pick.agentId,
        defaultAudience: 'owner',
        attachments: ask.references.map((id) => ({ kind: 'reference' as const, id, title: '' })),
      });
      body.title = draftSessionTitle(ask.title);
      api.startSession(projectId, body).then(
        (answer) => setRun((r) => (r === next ? { ...next, sessionId: answer.id } : (end(answer.id), r))),
        (error: unknown) => setRun((r) => (r === next ? { ...next, startError: refusal(error, START_FAILED) } : r)),
      );
    },
    [pick?.machine.id, pick?.agentId, projectId],
  );

  const tell = (text: string) => {
    const id = current.current?.sessionId;
    if (id && text.trim()) api.prompt(id, { text: text.trim() }).catch(() => undefined);
  };

  return {
    button,
    agentName,
    run,
    phase,
    start,
    tell,
    tryAgain: () => tell(TRY_AGAIN_PROMPT),
    finish: () => {
      end(current.current?.sessionId);
      setRun(null);
    },
  };
}
