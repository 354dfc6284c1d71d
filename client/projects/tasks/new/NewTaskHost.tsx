// Opens the new-task dialog on the window event any screen sends, for the project it names or the
// one shown. Mounted once in the frame; the dialog's code loads the first time it opens.
import { lazy, Suspense, useEffect, useState } from 'react';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { onNewTask, type NewTaskRequest } from '../../../core/frame/new-task-event.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { takeNewParam } from '../../../core/routes/navigate.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { targetProject } from './target.ts';

const NewTaskDialog = lazy(() => import('./NewTaskDialog.tsx'));

export function NewTaskHost() {
  const frame = useFrame();
  const [open, setOpen] = useState<{ request: NewTaskRequest; projectId: string; seq: number } | null>(null);
  const shownId = frame.project?.id ?? null;
  const projects = frame.projects;
  useEffect(
    () =>
      onNewTask((request) => {
        const projectId = targetProject(request, projects, shownId, prefs.lastProject());
        if (projectId) setOpen((o) => (o ? o : { request, projectId, seq: Date.now() }));
      }),
    [projects, shownId],
  );
  // "?new=1" on the task list (from links such as the first run's) opens the dialog there.
  const route = frame.route;
  const onTasks = route.name === 'project' && route.tab === 'tasks' && !route.item;
  useEffect(() => {
    if (onTasks && shownId && takeNewParam()) setOpen((o) => o ?? { request: {}, projectId: shownId, seq: Date.now() });
  }, [onTasks, shownId]);
  if (!open) return null;
  return (
    <ErrorBoundary
      resetKey={String(open.seq)}
      fallback={() => (
        <Dialog title="New task" size="sm" onClose={() => setOpen(null)}>
          <p className="err">This dialog could not be shown.</p>
        </Dialog>
      )}
    >
      <Suspense fallback={null}>
        <NewTaskDialog
          key={open.seq}
          slug={frame.workspace.slug}
          readerId={frame.me.user.id}
          projects={projects.filter((p) => p.status !== 'draft')}
          projectId={open.projectId}
          kind={open.request.kind ?? 'task'}
          title={open.request.title}
          description={open.request.description}
          madeFor={open.request.madeFor}
          sourceReference={open.request.referenceId}
          onClose={() => setOpen(null)}
        />
      </Suspense>
    </ErrorBoundary>
  );
}
