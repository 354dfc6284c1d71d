// "Add an agent" and adding or changing an agent by the command that starts it.
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { CopyButton } from '../../../core/account/CopyButton.tsx';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { addAgentRows, canAddAgent, checkText, currentCheck, INSTALL_LINES, newAgent, offlineCheckText, type AgentCheck, type CheckedCommand, type Machine } from '../rules/index.ts';

const failure = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

export function AddAgentDialog({ mine, team, onClose, onByCommand, onChanged }: { mine: Machine[]; team: Machine[]; onClose: () => void; onByCommand: () => void; onChanged: () => void }) {
  const [install, setInstall] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [looking, setLooking] = useState(false);
  const rows = addAgentRows(mine, team);
  const target = mine.find((m) => m.online) ?? mine[0] ?? null;
  const lookAgain = () => {
    const online = mine.filter((m) => m.online);
    if (online.length === 0) {
      setError('None of your machines is online, so none could look.');
      return;
    }
    setLooking(true);
    setError(null);
    const before = mine;
    Promise.all(online.map((m) => api.lookForAgents(m.id))).then(
      () => {
        setLooking(false);
        onChanged();
        void before;
      },
      () => {
        setLooking(false);
        setError('A machine could not look again.');
      },
    );
  };
  return (
    <Dialog
      title="Add an agent"
      description="An agent is a coding agent you already have. Dovrel Dore finds the ones installed on your machines; it never holds their keys."
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" disabled={looking} onClick={lookAgain}>
            Look again
          </button>
          <button type="button" className="btn pri" onClick={onByCommand}>
            Add one by its command
          </button>
        </>
      }
    >
      <ul className="agent-rows">
        {rows.map((row) => (
          <li key={row.id}>
            <button type="button" className="agent-row" disabled={row.pill !== 'not installed' || !INSTALL_LINES[row.id]} onClick={() => setInstall(install === row.id ? null : row.id)}>
              <strong>{row.name}</strong>
              <span className="muted">{row.where}</span>
              <span className={`pill ${row.pill === 'ready' ? 'run' : row.pill === 'offline' ? 'warn' : 'plain'}`}>{row.pill}</span>
            </button>
            {install === row.id && target && (
              <div className="install">
                <p>Install one on {target.name}</p>
                <div className="cmd-line">
                  <code>{INSTALL_LINES[row.id]}</code>
                  <CopyButton text={INSTALL_LINES[row.id]} className="btn sm ghost" />
                </div>
                <p className="muted">Then sign in with its own command. The runner finds it within a minute.</p>
              </div>
            )}
          </li>
        ))}
      </ul>
      {error && <p className="err">{error}</p>}
    </Dialog>
  );
}

export function AgentCommandDialog({
  mine,
  change,
  onClose,
  onDone,
}: {
  mine: Machine[];
  /** Changing an added agent: its machine, id, name and current command. */
  change?: { machineId: string; agentId: string; name: string; command: string };
  onClose: () => void;
  onDone: (agentId: string | null) => void;
}) {
  const [machineId, setMachineId] = useState(change?.machineId ?? mine.find((m) => m.online)?.id ?? mine[0]?.id ?? '');
  const [name, setName] = useState(change?.name ?? '');
  const [command, setCommand] = useState(change?.command ?? '');
  const [checked, setChecked] = useState<CheckedCommand | null>(null);
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const machine = mine.find((m) => m.id === machineId) ?? null;
  const machineName = machine?.name ?? '';
  const check = currentCheck(checked, command);
  const online = !!machine?.online;
  const runCheck = () => {
    const typed = command.trim();
    if (!machine || typed === '' || checking) return;
    setChecking(true);
    setError(null);
    api.checkAgent(machine.id, typed).then(
      (answer) => {
        setChecking(false);
        const result = ((answer as { check?: AgentCheck }).check ?? answer) as AgentCheck;
        setChecked({ command: typed, check: result });
        if (result.result === 'answered' && result.name && name.trim() === '') setName(result.name);
      },
      (e: unknown) => {
        setChecking(false);
        setChecked({ command: typed, check: { result: 'failed', message: failure(e, 'It could not be checked') } });
      },
    );
  };
  const add = () => {
    if (!machine) return;
    const before = mine;
    const call = change ? api.changeAgent(machine.id, change.agentId, command.trim()) : api.addAgent(machine.id, name.trim(), command.trim());
    call.then(
      (answer) => {
        const after = (answer as { machine?: Machine }).machine;
        onDone(after ? newAgent(before, [after], true) : null);
        onClose();
      },
      (e: unknown) => setError(failure(e, 'It could not be added.')),
    );
  };
  const result = !online ? offlineCheckText(machineName) : check ? checkText(check, machineName) : null;
  return (
    <Dialog
      title={change ? `Change the command of ${change.name}` : 'Add one by its command'}
      description="Any agent that speaks the Agent Client Protocol can run here, on its own sign-in."
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" disabled={checking || command.trim() === '' || !online} onClick={runCheck}>
            {check ? 'Check again' : 'Check'}
          </button>
          <button type="button" className="btn pri" disabled={!canAddAgent(checked, command, name, online)} onClick={add}>
            {change ? 'Change the command' : 'Add agent'}
          </button>
        </>
      }
    >
      <label className="field">
        <span className="label">Name</span>
        <input
          className="inp"
          value={name}
          maxLength={40}
          disabled={!!change}
          placeholder={check?.result === 'answered' && !check.name ? 'Type a name' : 'From its answer'}
          onChange={(e) => setName(e.target.value)}
        />
      </label>
      <label className="field">
        <span className="label">On</span>
        <select className="inp" value={machineId} disabled={!!change} onChange={(e) => setMachineId(e.target.value)}>
          {mine.map((m) => (
            <option key={m.id} value={m.id}>
              {m.name}
              {m.online ? '' : ' offline'}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        <span className="label">Command</span>
        <input
          className="inp mono"
          value={command}
          placeholder="goose acp"
          data-autofocus
          onChange={(e) => setCommand(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              runCheck();
            }
          }}
        />
        <span className="hint">What you would type in a terminal on {machineName} to start it. It must speak ACP over standard input and output.</span>
      </label>
      <p className="muted">It runs as you on {machineName}, with the same reach as a command you type there.</p>
      {checking && (
        <div className="check-result" role="status">
          <strong>Starting it on {machineName}</strong>
          <span className="muted">It is asked who it is, then stopped again.</span>
        </div>
      )}
      {!checking && result && (
        <div className={`check-result${result.ok ? ' ok' : ' fail'}`} role="status">
          <strong>{result.title}</strong>
          {result.lines.map((l, i) => (
            <span key={i} className="muted">
              {l}
            </span>
          ))}
        </div>
      )}
      {error && <p className="err">{error}</p>}
    </Dialog>
  );
}
