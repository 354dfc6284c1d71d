// Team machines, for workspace admins: name, slots and labels, and removing one from the workspace.
import { useState } from 'react';
import { X } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Workspace } from '../../../core/api/types.ts';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { addLabels, busyNote, maxSlots, removeTeamMachineTexts, validMachineName, type Machine } from '../rules/index.ts';

const failure = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

/** The labels box: Enter, a comma or white space adds what is typed; Backspace in an empty box takes the last. */
export function LabelsBox({ labels, onChange }: { labels: string[]; onChange: (labels: string[]) => void }) {
  const [typed, setTyped] = useState('');
  const take = (text: string) => {
    onChange(addLabels(labels, text));
    setTyped('');
  };
  return (
    <div className="labels-box">
      {labels.map((l) => (
        <span key={l} className="chip">
          {l}
          <button type="button" className="chip-x" aria-label={`Remove ${l}`} onClick={() => onChange(labels.filter((x) => x !== l))}>
            <X size={11} aria-hidden />
          </button>
        </span>
      ))}
      <input
        aria-label="Labels"
        placeholder="linux, docker"
        value={typed}
        onChange={(e) => {
          const value = e.target.value;
          if (/[\s,]$/.test(value)) take(value);
          else setTyped(value);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            take(typed);
          } else if (e.key === 'Backspace' && typed === '' && labels.length > 0) onChange(labels.slice(0, -1));
        }}
        onBlur={() => typed !== '' && take(typed)}
      />
    </div>
  );
}

export function ChangeTeamMachineDialog({ workspace, machine, onClose, onDone }: { workspace: Workspace; machine: Machine; onClose: () => void; onDone: () => void }) {
  const [name, setName] = useState(machine.name);
  const [slots, setSlots] = useState(Math.max(1, machine.slots || 1));
  const [labels, setLabels] = useState(machine.labels);
  const [error, setError] = useState<string | null>(null);
  const max = maxSlots(machine.slots);
  const ok = validMachineName(name) && slots >= 1 && slots <= max;
  return (
    <Dialog
      title={`Change ${machine.name}`}
      description={`A team machine of ${workspace.name}. Only admins change it.`}
      onClose={onClose}
      footer={
        <>
          <span className="muted dlg-foot-note">Runs on it now go on as they are.</span>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn pri"
            disabled={!ok}
            onClick={() =>
              api.changeTeamMachine(workspace.id, machine.id, { name: name.trim(), slots, labels }).then(
                () => {
                  onDone();
                  onClose();
                },
                (e: unknown) => setError(failure(e, 'Could not change it.')),
              )
            }
          >
            Save
          </button>
        </>
      }
    >
      <label className="field">
        <span className="label">Name</span>
        <input className="inp" value={name} maxLength={80} onChange={(e) => setName(e.target.value)} />
      </label>
      <label className="field">
        <span className="label">Slots</span>
        <input className="inp" type="number" min={1} max={max} value={slots} onChange={(e) => setSlots(Number(e.target.value))} />
        <span className="hint">
          How many bot runs it takes at once, from 1 to {max}. A run that finds every slot busy does not start.{busyNote(machine.busy)}
        </span>
      </label>
      <div className="field">
        <span className="label">Labels</span>
        <LabelsBox labels={labels} onChange={setLabels} />
        <span className="hint">Enter or a comma adds one. Picking a machine by its labels is not built yet, so a bot is pointed at a machine by hand.</span>
      </div>
      {error && <p className="err">{error}</p>}
    </Dialog>
  );
}

export function RemoveTeamMachineDialog({ workspace, machine, onClose, onDone }: { workspace: Workspace; machine: Machine; onClose: () => void; onDone: () => void }) {
  return (
    <ConfirmDialog
      title={`Remove ${machine.name}?`}
      confirm="Remove machine"
      run={() => api.removeTeamMachine(workspace.id, machine.id)}
      failed={(e) => failure(e, 'Could not remove it.')}
      onDone={onDone}
      onClose={onClose}
    >
      <p>Its runner stops working with {workspace.name} at once. To use the computer again, join it with a new token.</p>
      {removeTeamMachineTexts(machine.busy, []).map((line, i) => (
        <p key={i} className={i % 2 === 0 ? '' : 'muted'}>
          {line}
        </p>
      ))}
    </ConfirmDialog>
  );
}
