// "Dore on it": a session of the reader's agent on this task, through the shared session starter.
import { useState } from 'react';
import { buildStartRequest, homeAgentPick, starterRefusal, START_FAILED } from '../../../agents/composer/rules/index.ts';
import { useMachines } from '../../../agents/machines/views/use-machines.ts';
import { api } from '../../../core/api/catalogue.ts';
import { homeAgent, setHomeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { isMine } from '../model/states.ts';
import { refusal } from '../model/refusal.ts';
import type { Task } from '../model/task.ts';
import { doreFooter, dorePrompt } from './page-rules.ts';

interface Props {
  projectId: string;
  projectKey: string;
  slug: string;
  task: Task;
  readerId: string | null;
}

type Secrets = 'dev' | 'preview';

export function DoreOnIt({ projectId, projectKey, slug, task, readerId }: Props) {
  const { machines } = useMachines();
  const [choice, setChoice] = useState(() => homeAgent());
  const [secrets, setSecrets] = useState<Secrets>('dev');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const list = machines ?? [];
  const pick = machines ? homeAgentPick(list, choice, prefs.sessionMachine()) : null;
  const refused = machines === null ? 'Reading your machines' : starterRefusal(list, pick?.machine ?? null, pick?.agentId ?? null, 'task');
  const pairs = list.flatMap((m) => m.agents.map((a) => ({ value: `${m.id}|${a.id}`, label: `${a.name ?? a.id} on ${m.name}${m.online ? '' : ' (offline)'}`, machineId: m.id, agentId: a.id })));

  const start = () => {
    if (!pick || refused || busy) return;
    setBusy(true);
    setError(null);
    const body = buildStartRequest('task', {
      prompt: dorePrompt(task),
      machine: pick.machine,
      agentId: pick.agentId,
      environment: secrets,
      taskNumber: task.number,
      defaultAudience: prefs.sessionAudience(),
    });
    const claim = isMine(task, readerId) ? Promise.resolve(undefined) : api.taskAction(projectId, task.number, 'claim');
    claim
      .then(() => api.startSession(projectId, body))
      .then(
        (answer) => {
          prefs.setSessionMachine(pick.machine.id);
          setHomeAgent({ machineId: pick.machine.id, agentId: pick.agentId });
          const id = (answer as { id?: string }).id;
          if (id) navigate(routes.session(slug, projectKey, id));
          else setBusy(false);
        },
        (e: unknown) => {
          setBusy(false);
          setError(refusal(e, START_FAILED));
        },
      );
  };

  return (
    <section className="dore-on-it" aria-label="Dore on it">
      <div className="dore-head">Dore on it</div>
      <p className="dore-sub">a session of your agent</p>
      {pairs.length > 0 && (
        <select
          className="inp"
          aria-label="Agent"
          value={pick ? `${pick.machine.id}|${pick.agentId}` : ''}
          onChange={(e) => {
            const pair = pairs.find((p) => p.value === e.target.value);
            if (pair) setChoice({ machineId: pair.machineId, agentId: pair.agentId });
          }}
        >
          {pairs.map((p) => (
            <option key={p.value} value={p.value}>
              {p.label}
            </option>
          ))}
        </select>
      )}
      <Segmented<Secrets>
        label="Secrets"
        size="sm"
        options={[
          { value: 'dev', label: 'Dev secrets' },
          { value: 'preview', label: 'Preview secrets' },
        ]}
        value={secrets}
        onChange={setSecrets}
      />
      <button type="button" className="btn pri wide" aria-disabled={refused !== null || busy} data-tip={refused ?? undefined} onClick={start}>
        Start
      </button>
      {refused && machines !== null && <p className="hint">{refused}</p>}
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      <p className="dore-foot">{doreFooter(task, readerId)}</p>
    </section>
  );
}
