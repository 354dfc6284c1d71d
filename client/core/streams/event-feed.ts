import { api } from '../api/catalogue';
import type { EventEnvelope } from '../api/types';
import type { StreamStatus } from './connection';
import type { EventPage, FollowHandlers } from './follow';
import { followProject } from './follow';

// The paged project event feed: the newest page, older pages on demand, and live events after.

export const feedPageSize = 100;

export interface FeedState {
  events: EventEnvelope[];
  status: 'loading' | 'failed' | StreamStatus;
  hasOlder: boolean;
  loadingOlder: boolean;
}

export interface FeedDependencies {
  eventsBefore?: (projectId: string, before: number | undefined, limit: number) => Promise<EventPage>;
  follow?: (projectId: string, cursor: number, handlers: FollowHandlers) => () => void;
}

export interface ProjectFeed {
  state(): FeedState;
  loadOlder(): void;
  stop(): void;
}

export const initialFeedState: FeedState = { events: [], status: 'loading', hasOlder: false, loadingOlder: false };

function pageEvents(page: EventPage | undefined | null): EventEnvelope[] {
  return Array.isArray(page?.events) ? [...page.events].reverse() : [];
}

export function openProjectFeed(
  projectId: string,
  onChange: (state: FeedState) => void,
  deps: FeedDependencies = {},
): ProjectFeed {
  const eventsBefore =
    deps.eventsBefore ??
    ((id: string, before: number | undefined, limit: number) => api.eventsBefore(id, before, limit) as Promise<EventPage>);
  const follow = deps.follow ?? followProject;
  let state: FeedState = initialFeedState;
  let stopped = false;
  let unfollow: (() => void) | null = null;

  const set = (patch: Partial<FeedState>) => {
    state = { ...state, ...patch };
    onChange(state);
  };

  eventsBefore(projectId, undefined, feedPageSize).then(
    (page) => {
      if (stopped) return;
      const events = pageEvents(page);
      const newest = events.length ? events[events.length - 1].seq : 0;
      set({ events, hasOlder: events.length > 0 && events[0].seq > 1 });
      unfollow = follow(projectId, newest, {
        onEvent: (event) => set({ events: [...state.events, event] }),
        onStatus: (status) => set({ status }),
      });
    },
    () => {
      if (!stopped) set({ status: 'failed' });
    },
  );

  return {
    state: () => state,
    loadOlder() {
      if (stopped || state.loadingOlder || state.status === 'loading' || state.events.length === 0) return;
      const oldest = state.events[0].seq;
      set({ loadingOlder: true });
      eventsBefore(projectId, oldest, feedPageSize).then(
        (page) => {
          if (stopped) return;
          const older = pageEvents(page).filter((event) => event.seq < oldest);
          const events = [...older, ...state.events];
          set({ events, loadingOlder: false, hasOlder: older.length > 0 && events[0].seq > 1 });
        },
        () => {
          if (!stopped) set({ loadingOlder: false });
        },
      );
    },
    stop() {
      stopped = true;
      unfollow?.();
      unfollow = null;
    },
  };
}
