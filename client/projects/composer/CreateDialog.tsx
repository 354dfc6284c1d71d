// "Create <name>": what the draft becomes, who can open it and where its repository is.
import { useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import type { Project } from '../../core/api/types.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { shortHome } from '../shared/project-rules.ts';
import { EMPTY_DRAFT_MADE, whatIsMade, type DraftDetail } from './draft-rules.ts';
import { refusal } from './use-composer.ts';

export interface FolderChoice {
  machineId: string;
  machineName: string;
  folder: string;
}

export function CreateDialog({
  detail,
  workspaceName,
  folders,
  onClose,
  onCreated,
}: {
  detail: DraftDetail;
  workspaceName: string;
  folders: FolderChoice[];
  onClose: () => void;
  onCreated: (project: Project) => void;
}) {
  const { project, draft } = detail;
  const [open, setOpen] = useState(true);
  const [repo, setRepo] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const made = whatIsMade(draft);
  const create = () => {
    const choice = folders.find((f) => `${f.machineId}|${f.folder}` === repo) ?? null;
    setBusy(true);
    setError(null);
    api.createFromDraft(project.id, choice ? { machine_id: choice.machineId, folder: choice.folder } : null, open).then(
      (created) => onCreated(created),
      (err: unknown) => {
        setBusy(false);
        setError(refusal(err, 'The project was not created.'));
      },
    );
  };
  return (
    <Dialog
      title={`Create ${project.name}`}
      description="This is what the draft becomes."
      onClose={onClose}
      footer={
        <>
          <span className="cmp-quiet cmp-foot-note">Its status goes from Draft to In progress.</span>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={busy} onClick={create}>
            Create project
          </button>
        </>
      }
    >
      <dl className="cmp-create">
        <dt>Name</dt>
        <dd>{project.name}</dd>
        <dt>Key</dt>
        <dd>
          <code>{project.key}</code> <span className="cmp-quiet">{project.key}-1</span>
        </dd>
        <dt>Who can open it</dt>
        <dd>
          <label className="cmp-radio">
            <input type="radio" name="cmp-open" checked={open} onChange={() => setOpen(true)} /> Everyone in {workspaceName}
          </label>
          <label className="cmp-radio">
            <input type="radio" name="cmp-open" checked={!open} onChange={() => setOpen(false)} /> People you add <span className="cmp-quiet">and admins</span>
          </label>
        </dd>
        <dt>Repository</dt>
        <dd>
          <select className="inp" aria-label="Repository" value={repo} onChange={(e) => setRepo(e.target.value)}>
            <option value="">No repository yet</option>
            {folders.map((f) => (
              <option key={`${f.machineId}|${f.folder}`} value={`${f.machineId}|${f.folder}`}>
                {shortHome(f.folder)} on {f.machineName}
              </option>
            ))}
          </select>
        </dd>
        <dt>What is made</dt>
        <dd>
          {made.length === 0 ? (
            <p>{EMPTY_DRAFT_MADE}</p>
          ) : (
            <ul className="cmp-made">
              {made.map((m) => (
                <li key={m.where}>
                  <span>{m.what}</span> <span className="cmp-quiet">→ {m.where}</span>
                </li>
              ))}
            </ul>
          )}
        </dd>
      </dl>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}

export function DeleteDialog({ name, run, onClose }: { name: string; run: () => Promise<void>; onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const go = () => {
    setBusy(true);
    setError(null);
    run().catch((err: unknown) => {
      setBusy(false);
      setError(refusal(err, 'The draft was not deleted.'));
    });
  };
  return (
    <Dialog
      title={`Delete ${name}?`}
      size="sm"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Keep it
          </button>
          <button type="button" className="btn pri danger" disabled={busy} onClick={go}>
            Delete draft
          </button>
        </>
      }
    >
      <p>The draft and everything in it go for good. Nothing was made from it.</p>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
