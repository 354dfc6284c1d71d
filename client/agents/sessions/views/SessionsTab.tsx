// The Sessions tab of a project: the list, the new-session page, or one session.
import { placeFor, type PlaceProps } from '../../../core/frame/place-registry.ts';
import { PlaceView } from '../../../core/frame/PlaceView.tsx';
import { NewSessionPage } from '../../composer/views/NewSessionPage.tsx';
import { SessionPage } from './SessionPage.tsx';
import { SessionsPage } from './SessionsPage.tsx';

export function SessionsTab(props: PlaceProps) {
  const { workspace, project, view, label } = props;
  if (!project || !view) return <PlaceView title={label} />;
  switch (view.view) {
    case 'review': {
      const Review = placeFor('screen:review');
      return Review ? <Review key={view.sessionId} {...props} /> : <PlaceView title={label} />;
    }
    case 'session':
      return <SessionPage key={view.sessionId} project={project} sessionId={view.sessionId} slug={workspace.slug} />;
    case 'new-session':
      return <NewSessionPage project={project} slug={workspace.slug} />;
    case 'sessions':
      return <SessionsPage project={project} slug={workspace.slug} />;
    default:
      return <PlaceView title={label} />;
  }
}
