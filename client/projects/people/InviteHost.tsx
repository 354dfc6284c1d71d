// Opens "Invite people" on the window event "dovrel:invite" (detail: a project id or none), when the
// reader is a workspace admin or may manage that project. Mounted once in the frame.
import { useEffect, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import { onSignal } from '../../core/prefs/signals.ts';
import { InviteDialog } from './InviteDialog.tsx';

type Open = { projectId: string | null; admin: boolean } | null;

export function InviteHost() {
  const frame = useFrame();
  const [open, setOpen] = useState<Open>(null);
  const admin = frame.workspace.role === 'admin';
  const current = frame.project?.id ?? null;
  useEffect(
    () =>
      onSignal('invite', (detail) => {
        const projectId = detail || current;
        if (admin) return setOpen({ projectId, admin: true });
        if (!projectId) return;
        api.projectPeople(projectId).then(
          (answer) => answer.may_manage && setOpen({ projectId, admin: false }),
          () => undefined,
        );
      }),
    [admin, current],
  );
  if (!open) return null;
  return (
    <InviteDialog
      key={`${open.projectId}:${open.admin}`}
      workspace={frame.workspace}
      projects={frame.projects}
      projectId={open.projectId}
      admin={open.admin}
      sendsEmail={frame.me.sends_email}
      onClose={() => setOpen(null)}
    />
  );
}

