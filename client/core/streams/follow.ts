import { api } from '../api/catalogue';
import type { EventEnvelope, EventPage } from '../api/types';
import type { StreamOptions, StreamStatus } from './connection';
import { isEnvelope } from './event-kinds';
import { openProjectStream } from './stream-kinds';

// Views follow projects through this registry so that every view of one project shares one socket.

export const followLinger = 5_000;
export const followCacheSize = 500;

export interface FollowHandlers {
  onEvent: (event: EventEnvelope) => void;
  onStatus?: (status: StreamStatus) => void;
}

export type { EventPage };

export interface FollowRegistryOptions extends StreamOptions {
  /** Catch-up request; default `api.eventsAfter` with its default limit. */
  eventsAfter?: (projectId: string, after: number) => Promise<EventPage>;
  linger?: number;
  cacheSize?: number;
}

interface Entry {
  projectId: string;
  stop: () => void;
  followers: Set<Follower>;
  cursor: number;
  kept: EventEnvelope[];
  status: StreamStatus;
  linger: ReturnType<typeof setTimeout> | null;
}

interface Follower {
  cursor: number;
  /** Set while catching up by requests: live events wait here until the pages are in. */
  waiting: EventEnvelope[] | null;
  handlers: FollowHandlers;
  entry: Entry | null;
  privateStop: (() => void) | null;
  done: boolean;
}

function deliver(follower: Follower, event: EventEnvelope): void {
  if (follower.done || event.seq <= follower.cursor) return;
  follower.cursor = event.seq;
  follower.handlers.onEvent(event);
}

export class ProjectFollowRegistry {
  private readonly entries = new Map<string, Entry>();
  private readonly options: FollowRegistryOptions;

  constructor(options: FollowRegistryOptions = {}) {
    this.options = options;
  }

  /** Projects with a shared connection (open or lingering). */
  get followedProjects(): string[] {
    return [...this.entries.keys()];
  }

  follow(projectId: string, cursor: number, handlers: FollowHandlers): () => void {
    let entry = this.entries.get(projectId);
    if (entry) {
      if (entry.linger !== null) clearTimeout(entry.linger);
      entry.linger = null;
    } else {
      entry = this.open(projectId, cursor);
    }
    const follower: Follower = { cursor, waiting: null, handlers, entry, privateStop: null, done: false };
    entry.followers.add(follower);
    handlers.onStatus?.(entry.status);

    if (follower.cursor < entry.cursor) {
      const kept = this.kept(entry);
      if (kept.length > 0 && kept[0].seq <= follower.cursor + 1) {
        for (const event of kept) deliver(follower, event);
      } else {
        follower.waiting = [];
        void this.catchUp(follower, entry);
      }
    }

    return () => {
      if (follower.done) return;
      follower.done = true;
      follower.privateStop?.();
      follower.privateStop = null;
      this.leave(follower);
    };
  }

  private open(projectId: string, cursor: number): Entry {
    const entry: Entry = {
      projectId,
      stop: () => {},
      followers: new Set(),
      cursor,
      kept: [],
      status: 'connecting',
      linger: null,
    };
    this.entries.set(projectId, entry);
    entry.stop = openProjectStream(
      projectId,
      cursor,
      {
        onEvent: (event) => {
          entry.cursor = event.seq;
          this.keep(entry, event);
          for (const follower of [...entry.followers]) {
            if (follower.waiting) follower.waiting.push(event);
            else deliver(follower, event);
          }
        },
        onStatus: (status) => {
          entry.status = status;
          if (status === 'refused' && this.entries.get(projectId) === entry) this.entries.delete(projectId);
          for (const follower of [...entry.followers]) if (!follower.done) follower.handlers.onStatus?.(status);
        },
      },
      this.options,
    );
    return entry;
  }

  private keep(entry: Entry, event: EventEnvelope): void {
    const size = this.options.cacheSize ?? followCacheSize;
    entry.kept.push(event);
    // Trim in batches so a burst does not shift the array on every event.
    if (entry.kept.length >= size * 2) entry.kept = entry.kept.slice(-size);
  }

  private kept(entry: Entry): EventEnvelope[] {
    const size = this.options.cacheSize ?? followCacheSize;
    return entry.kept.length > size ? entry.kept.slice(-size) : entry.kept;
  }

  private async catchUp(follower: Follower, entry: Entry): Promise<void> {
    const eventsAfter = this.options.eventsAfter ?? ((id: string, after: number) => api.eventsAfter(id, after) as Promise<EventPage>);
    try {
      for (;;) {
        const from = follower.cursor;
        const page = await eventsAfter(entry.projectId, from);
        if (follower.done) return;
        const events = Array.isArray(page?.events) ? page.events : [];
        for (const event of events) if (isEnvelope(event)) deliver(follower, event);
        // A page that moves nothing forward would repeat for ever.
        if (events.length === 0 || follower.cursor >= (page.last_seq ?? 0) || follower.cursor === from) break;
      }
    } catch {
      if (follower.done) return;
      follower.waiting = null;
      this.leave(follower);
      follower.privateStop = openProjectStream(
        entry.projectId,
        follower.cursor,
        {
          onEvent: (event) => deliver(follower, event),
          onStatus: (status) => {
            if (!follower.done) follower.handlers.onStatus?.(status);
          },
        },
        this.options,
      );
      return;
    }
    if (follower.done) return;
    const waiting = follower.waiting ?? [];
    follower.waiting = null;
    for (const event of waiting) deliver(follower, event);
  }

  private leave(follower: Follower): void {
    const entry = follower.entry;
    if (!entry) return;
    follower.entry = null;
    entry.followers.delete(follower);
    if (entry.followers.size > 0) return;
    if (entry.linger !== null) clearTimeout(entry.linger);
    entry.linger = setTimeout(() => {
      entry.linger = null;
      if (entry.followers.size > 0) return;
      entry.stop();
      if (this.entries.get(entry.projectId) === entry) this.entries.delete(entry.projectId);
    }, this.options.linger ?? followLinger);
  }
}

/** The page's registry. */
export const projectFollows = new ProjectFollowRegistry();

/** Follow a project from `cursor` (the last_seq of what the view loaded); gives the unfollow function. */
export function followProject(projectId: string, cursor: number, handlers: FollowHandlers): () => void {
  return projectFollows.follow(projectId, cursor, handlers);
}
