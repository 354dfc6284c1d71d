import type { EventEnvelope } from '../api/types';
import type { StreamStatus } from '../streams/connection';
import { followProject, type FollowHandlers } from '../streams/follow';
import type { EventFilter } from './filters';

// Load once, then follow the project and reload 40 ms after the last of a burst of concerning events.

export const reloadPause = 40;
export const loadFallbackMessage = 'Could not load this.';

export type LoaderStatus = 'loading' | 'failed' | StreamStatus;

export interface LoaderState<T> {
  data: T | undefined;
  error: string | null;
  status: LoaderStatus;
}

export interface LoaderDependencies {
  follow?: (projectId: string, cursor: number, handlers: FollowHandlers) => () => void;
}

export const initialLoaderState: LoaderState<never> = { data: undefined, error: null, status: 'loading' };

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : loadFallbackMessage;
}

function lastSeqOf(answer: unknown): number {
  const seq = answer && typeof answer === 'object' ? (answer as { last_seq?: unknown }).last_seq : undefined;
  return typeof seq === 'number' && Number.isFinite(seq) ? seq : 0;
}

export class ProjectLoader<T> {
  /** The latest load function and filter; a view may replace them on every render. */
  load: () => Promise<T>;
  filter: EventFilter;

  private state: LoaderState<T> = initialLoaderState;
  private generation = 0;
  private projectId: string | null = null;
  private key: string | undefined;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private unfollow: (() => void) | null = null;
  private readonly onChange: (state: LoaderState<T>) => void;
  private readonly follow: NonNullable<LoaderDependencies['follow']>;

  constructor(
    load: () => Promise<T>,
    filter: EventFilter,
    onChange: (state: LoaderState<T>) => void,
    deps: LoaderDependencies = {},
  ) {
    this.load = load;
    this.filter = filter;
    this.onChange = onChange;
    this.follow = deps.follow ?? followProject;
  }

  current(): LoaderState<T> {
    return this.state;
  }

  private set(next: LoaderState<T>): void {
    this.state = next;
    this.onChange(next);
  }

  /** Points the loader at a project (and extra key); a change starts over, the same values do nothing. */
  start(projectId: string | null | undefined, key?: string): void {
    const id = projectId || null;
    if (id === this.projectId && key === this.key) return;
    this.halt();
    this.projectId = id;
    this.key = key;
    this.set(initialLoaderState);
    if (!id) return;
    const generation = this.generation;
    let answer: Promise<T>;
    try {
      answer = this.load();
    } catch (error) {
      answer = Promise.reject(error);
    }
    answer.then(
      (data) => {
        if (generation !== this.generation) return;
        this.set({ ...this.state, data, error: null });
        this.followFrom(id, generation, data);
      },
      (error: unknown) => {
        if (generation !== this.generation) return;
        // A reload that was asked meanwhile may have answered already: its data stays, as after any failed reload.
        if (this.unfollow) this.set({ ...this.state, error: failureText(error) });
        else this.set({ data: undefined, error: failureText(error), status: 'failed' });
      },
    );
  }

  private followFrom(projectId: string, generation: number, data: T): void {
    // The first answer and an early reload may both arrive; the project is followed once.
    if (this.unfollow) return;
    this.unfollow = this.follow(projectId, lastSeqOf(data), {
      onEvent: (event) => this.onEvent(generation, event),
      onStatus: (status) => {
        if (generation === this.generation) this.set({ ...this.state, status });
      },
    });
  }

  private onEvent(generation: number, event: EventEnvelope): void {
    if (generation !== this.generation || !this.filter(event)) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.reload();
    }, reloadPause);
  }

  /** Loads again; the old data stays on screen until the answer, and through a failure. */
  async reload(): Promise<void> {
    if (!this.projectId) return;
    const generation = this.generation;
    try {
      const data = await this.load();
      if (generation !== this.generation) return;
      this.set({ ...this.state, data, error: null });
      // After a failed first load, a good reload is the first answer: from here the project is followed.
      if (this.projectId) this.followFrom(this.projectId, generation, data);
    } catch (error) {
      if (generation === this.generation) this.set({ ...this.state, error: failureText(error) });
    }
  }

  private halt(): void {
    this.generation += 1;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.unfollow?.();
    this.unfollow = null;
  }

  /** The view closed: late answers are dropped and the project is unfollowed. */
  dispose(): void {
    this.halt();
    this.projectId = null;
    this.key = undefined;
  }
}
