import { useCallback, useEffect, useRef, useState } from 'react';
import { initialFeedState, openProjectFeed, type FeedState, type ProjectFeed } from './event-feed';

export interface ProjectFeedView extends FeedState {
  loadOlder(): void;
}

/** The project's event feed, oldest first; starts over when the project changes. */
export function useProjectFeed(projectId: string | null | undefined): ProjectFeedView {
  const project = projectId || null;
  const [held, setHeld] = useState<{ project: string | null; state: FeedState }>({ project, state: initialFeedState });
  const feed = useRef<ProjectFeed | null>(null);
  useEffect(() => {
    setHeld({ project, state: initialFeedState });
    if (!project) return;
    const opened = openProjectFeed(project, (state) => setHeld({ project, state }));
    feed.current = opened;
    return () => {
      opened.stop();
      if (feed.current === opened) feed.current = null;
    };
  }, [project]);
  const loadOlder = useCallback(() => feed.current?.loadOlder(), []);
  // Until the effect has opened the new project's feed, what is held is the previous project's.
  const state = held.project === project ? held.state : initialFeedState;
  return { ...state, loadOlder };
}
