// Dialogs of the Machines page: adding a machine with a join token, renaming and removing one.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Workspace } from '../../../core/api/types.ts';
import { CopyButton } from '../../../core/account/CopyButton.tsx';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { useRunnerInstaller } from './use-runner-installer.ts';
import { BUILD_FROM_SOURCE_NOTE, joinedMachine, shownJoinLine, tokenFoot, validMachineName, type JoinToken, type Machine } from '../rules/index.ts';

const failure = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);


export function AddMachineDialog({ workspace, machines, onClose }: { workspace: Workspace; machines: Machine[] | null; onClose: () => void }) {
  const admin = workspace.role === 'admin';
  const [kind, setKind] = useState<'personal' | 'team'>('personal');
  const [token, setToken] = useState<JoinToken | null>(null);
  const [error, setError] = useState<string | null>(null);
  const installer = useRunnerInstaller();
  const [round, setRound] = useState(0);
  const known = useRef<Set<string> | null>(null);
  const [tick, setTick] = useState(Date.now());
  useEffect(() => {
    const t = setInterval(() => setTick(Date.now()), 1000);
    return () => clearInterval(t);
  }, []);
  const loaded = machines !== null;

  useEffect(() => {
    if (!loaded) return;
    let live = true;
    setToken(null);
    setError(null);
    known.current = new Set((machines ?? []).map((m) => m.id));
    const make = kind === 'team' ? api.newTeamJoinToken(workspace.id) : api.newJoinToken();
    make.then(
      (t) => live && setToken(t as unknown as JoinToken),
      () => live && setError('Could not make a join token.'),
    );
    return () => {
      live = false;
    };
    // A token is made when the list has loaded, when the kind changes and on "New token".
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loaded, kind, round]);

  const joined = known.current ? joinedMachine(machines ?? [], known.current, kind) : null;
  return (
    <Dialog
      title="Add a machine"
      description="A machine is a computer with the Dovrel Dore runner on it. It dials out to this server, so nothing is opened on your network."
      onClose={onClose}
      footer={
        <>
          <span className="muted dlg-foot-note">{error ?? tokenFoot(token, tick)}</span>
          <button type="button" className="btn" onClick={() => setRound(round + 1)}>
            New token
          </button>
          <button type="button" className={`btn${joined ? ' pri' : ''}`} onClick={onClose}>
            {joined ? 'Done' : 'Close'}
          </button>
        </>
      }
    >
      {admin && (
        <Segmented
          label="Kind of machine"
          value={kind}
          onChange={setKind}
          options={[
            { value: 'personal', label: 'My machine' },
            { value: 'team', label: 'Team machine' },
          ]}
        />
      )}
      <ol className="join-steps">
        <li>
          <strong>1. Install the runner on that computer</strong>
          {!installer ? (
            <p className="muted">Looking for the runner</p>
          ) : installer.command ? (
            <div className="cmd-line">
              <code>{installer.command}</code>
              <CopyButton text={installer.command} className="btn sm ghost" />
            </div>
          ) : (
            <>
              <div className="cmd-line">
                <code>{installer.build}</code>
                <CopyButton text={installer.build} className="btn sm ghost" />
              </div>
              <p className="muted">{BUILD_FROM_SOURCE_NOTE}</p>
            </>
          )}
        </li>
        <li>
          <strong>2. {kind === 'team' ? `Join ${workspace.name} as a team machine` : 'Join it to your account'}</strong>
          {token && (
            <div className="cmd-line">
              <code>{shownJoinLine(token)}</code>
              <CopyButton text={token.command} className="btn sm ghost" />
            </div>
          )}
        </li>
      </ol>
      <div className="join-wait" role="status">
        {joined ? (
          <>
            <strong>{joined.name} joined</strong>
            <span className="muted">Now share a folder and run it</span>
          </>
        ) : (
          <>
            <strong>Waiting for the machine to connect</strong>
            <span className="muted">{kind === 'team' ? "It runs the bots of this workspace's projects." : 'Then share a folder and run it'}</span>
          </>
        )}
      </div>
    </Dialog>
  );
}

export function RenameMachineDialog({ machine, onClose, onDone }: { machine: Machine; onClose: () => void; onDone: () => void }) {
  const [name, setName] = useState(machine.name);
  const [error, setError] = useState<string | null>(null);
  const ok = validMachineName(name);
  const save = () =>
    api.renameMachine(machine.id, name.trim()).then(
      () => {
        onDone();
        onClose();
      },
      (e: unknown) => setError(failure(e, 'Could not rename it.')),
    );
  return (
    <Dialog
      title="Rename the machine"
      size="sm"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={!ok} onClick={save}>
            Rename
          </button>
        </>
      }
    >
      <label className="field">
        <span className="label">Name</span>
        <input className="inp" value={name} maxLength={80} autoFocus onChange={(e) => setName(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && ok && save()} />
      </label>
      {error && <p className="err">{error}</p>}
    </Dialog>
  );
}

export function RemoveMachineDialog({ machine, onClose, onDone }: { machine: Machine; onClose: () => void; onDone: () => void }) {
  return (
    <ConfirmDialog
      title={`Remove ${machine.name}?`}
      confirm="Remove"
      run={() => api.removeMachine(machine.id)}
      failed={(e) => failure(e, 'Could not remove it.')}
      onDone={onDone}
      onClose={onClose}
    >
      <p>Its runner stops working with this server at once. Sessions on it keep their conversation, but stop. To use the computer again, join it with a new token.</p>
    </ConfirmDialog>
  );
}
