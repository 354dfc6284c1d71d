import { useCallback, useEffect, useRef, useState } from 'react';
import { initialFeedState, openProjectFeed, type FeedState, type ProjectFeed } from './event-feed';

export interface ProjectFeedView extends FeedState {
  loadOlder(): void;
}

/** The project's event feed, oldest first; starts over when the project changes. */
export function useProjectFeed(projectId: string | null | undefined): ProjectFeedView {
  const [state, setState] = useState<FeedState>(initialFeedState);
  const feed = useRef<ProjectFeed | null>(null);
  useEffect(() => {
    setState(initialFeedState);
    if (!projectId) return;
    const opened = openProjectFeed(projectId, setState);
    feed.current = opened;
    return () => {
      opened.stop();
      if (feed.current === opened) feed.current = null;
    };
  }, [projectId]);
  const loadOlder = useCallback(() => feed.current?.loadOlder(), []);
  return { ...state, loadOlder };
}
