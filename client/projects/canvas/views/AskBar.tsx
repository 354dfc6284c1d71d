// The ask bar under the board: what is picked, a box, the agent pick, and Send, which starts a
// session with the picked references attached and opens it.
import { forwardRef, useState } from 'react';
import { buildStartRequest, homeAgentPick, starterRefusal, START_FAILED } from '../../../agents/composer/rules/index.ts';
import { AgentPickSelect } from '../../../agents/composer/views/AgentPickSelect.tsx';
import { useMachines } from '../../../agents/machines/views/use-machines.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import { homeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { pickedTip } from '../model/frames.ts';
import type { Reference } from '../model/reference.ts';
import { displayTitle } from '../model/words.ts';

interface AskBarProps {
  projectId: string;
  draft: boolean;
  picked: Reference[];
  onLetGo: () => void;
  onStarted: (sessionId: string) => void;
}

export const AskBar = forwardRef<HTMLTextAreaElement, AskBarProps>(function AskBar({ projectId, draft, picked, onLetGo, onStarted }, box) {
  const { machines } = useMachines();
  const [choice, setChoice] = useState(() => homeAgent());
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const pick = machines ? homeAgentPick(machines, choice, prefs.sessionMachine()) : null;
  const refused = draft ? "A draft's talk is in the composer." : machines === null ? null : starterRefusal(machines, pick?.machine ?? null, pick?.agentId ?? null, 'canvas', picked.length);
  const canSend = !refused && !busy && pick !== null && text.trim() !== '';
  const placeholder = refused ?? (picked.length ? 'Ask your agent about what is picked' : 'Pick references, then ask your agent about them');

  const send = () => {
    if (!canSend || !pick) return;
    setBusy(true);
    setError(null);
    const body = buildStartRequest('canvas', {
      prompt: text.trim(),
      machine: pick.machine,
      agentId: pick.agentId,
      defaultAudience: prefs.sessionAudience(),
      attachments: picked.map((r) => ({ kind: 'reference' as const, id: r.id, title: displayTitle(r) })),
    });
    api.startSession(projectId, body).then(
      (session) => {
        prefs.setSessionMachine(pick.machine.id);
        setBusy(false);
        setText('');
        if (typeof session.id === 'string') onStarted(session.id);
      },
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, START_FAILED));
      },
    );
  };

  return (
    <div className="cv-ask">
      {picked.length > 0 && (
        <button type="button" className="pill acc" title={pickedTip(picked.map(displayTitle))} onClick={onLetGo}>
          {picked.length} picked
        </button>
      )}
      <textarea
        ref={box}
        className="inp cv-ask-box"
        rows={1}
        placeholder={placeholder}
        aria-label="Ask your agent"
        title={refused ?? undefined}
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          const el = e.currentTarget;
          el.style.height = 'auto';
          el.style.height = `${Math.min(120, el.scrollHeight)}px`;
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey) {
            e.preventDefault();
            send();
          }
        }}
      />
      {machines && !draft && <AgentPickSelect machines={machines} pick={pick} onPick={setChoice} className="inp sm" />}
      <button type="button" className="btn pri sm" disabled={!canSend} title={refused ?? undefined} onClick={send}>
        Send
      </button>
      {error && (
        <p className="err cv-ask-err" role="alert">
          {error}
        </p>
      )}
    </div>
  );
});
