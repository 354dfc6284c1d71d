// The Tasks tab of a project: the tasks themselves, one task, or a report.
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { placeFor } from '../../../core/frame/place-registry.ts';
import { PlaceView } from '../../../core/frame/PlaceView.tsx';
import { TasksPage } from './TasksPage.tsx';

export function TasksTab(props: PlaceProps) {
  const { workspace, project, view, label } = props;
  if (!project || !view) return <PlaceView title={label} />;
  switch (view.view) {
    case 'tasks':
      return <TasksPage key={project.id} project={project} slug={workspace.slug} />;
    case 'task': {
      const Page = placeFor('screen:task');
      return Page ? <Page key={view.number} {...props} /> : <PlaceView title={label} />;
    }
    case 'report': {
      const Page = placeFor('screen:report');
      return Page ? <Page key={view.reportId} {...props} /> : <PlaceView title={label} />;
    }
    default:
      return <PlaceView title={label} />;
  }
}
