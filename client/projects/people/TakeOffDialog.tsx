// "Leave <project>?" / "Take <name> off <project>?": what they lose and keep, then removeProjectPerson.
import { useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { notice } from '../../core/ui/notice.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { routes } from '../../core/routes/builders.ts';
import { TAKE_OFF_FAILED, takeOffTexts } from './take-off.ts';
import type { ProjectPerson } from './types.ts';
import { peopleChanged } from './use-people.ts';

export interface TakeOffDialogProps {
  person: ProjectPerson;
  meId: string;
  projectId: string;
  project: string;
  workspace: { name: string; slug: string };
  onClose: () => void;
}

export function TakeOffDialog({ person, meId, projectId, project, workspace, onClose }: TakeOffDialogProps) {
  const self = person.user.id === meId;
  const t = takeOffTexts(person, self, project, workspace.name);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const go = () => {
    setBusy(true);
    setFailed(false);
    api.removeProjectPerson(projectId, person.user.id).then(
      () => {
        notice({ title: t.done });
        peopleChanged();
        onClose();
        // Whoever left the project has nothing more to see in it.
        if (self) navigate(routes.workspace(workspace.slug));
      },
      () => {
        setBusy(false);
        setFailed(true);
      },
    );
  };
  return (
    <Dialog
      title={t.title}
      size="sm"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} data-autofocus>
            Cancel
          </button>
          <button type="button" className="btn danger pri" onClick={go} disabled={busy}>
            {t.confirm}
          </button>
        </>
      }
    >
      <p className="ppl-dlg-lead">{t.lead}</p>
      <div className="ppl-dlg-cols">
        <div>
          <h3>{t.losesHeading}</h3>
          <ul>{t.loses.map((line) => <li key={line}>{line}</li>)}</ul>
        </div>
        <div>
          <h3>{t.keepsHeading}</h3>
          <ul>{t.keeps.map((line) => <li key={line}>{line}</li>)}</ul>
        </div>
      </div>
      {failed && (
        <p className="err" role="alert">
          {TAKE_OFF_FAILED}
        </p>
      )}
    </Dialog>
  );
}
