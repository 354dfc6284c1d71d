// "New workspace": one name; the person becomes its admin and lands in it.
import { useState, type FormEvent } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { useSession } from '../../core/signin/session-context.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { refusal } from './refusal.ts';

export const WORKSPACE_NAME_MAX = 80;

export function NewWorkspaceDialog({ onClose }: { onClose: () => void }) {
  const session = useSession();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ready = name.trim() !== '' && !busy;

  const submit = async (e?: FormEvent) => {
    e?.preventDefault();
    if (!ready) return;
    setBusy(true);
    setError(null);
    try {
      const made = await api.createWorkspace(name.trim());
      await session.refresh();
      onClose();
      navigate(routes.workspace(made.slug));
    } catch (err) {
      setError(refusal(err, 'Could not create the workspace.'));
      setBusy(false);
    }
  };

  return (
    <Dialog
      title="New workspace"
      description="A workspace is one team, with its own projects, people and settings. You will be its admin."
      size="sm"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="new-workspace" className="btn pri" disabled={!ready}>
            Create workspace
          </button>
        </>
      }
    >
      <form id="new-workspace" className="np-form" onSubmit={(e) => void submit(e)}>
        <label className="field">
          <span className="label">Name</span>
          <input
            className="inp"
            autoFocus
            maxLength={WORKSPACE_NAME_MAX}
            placeholder="Northwind Studio"
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}
