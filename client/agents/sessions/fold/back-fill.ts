// Opening a long session without holding the page: its latest events are folded at once and drawn,
// while the whole log is folded from the start in short slices that give the browser back its
// thread between them. The earlier events may come with the latest, or be read page by page after
// the first drawing when the server sent only the latest. Events streamed meanwhile are shown at
// once on the latest part and kept for the whole fold, which takes them after the loaded ones. The
// whole fold is the same as folding every event in one go; the latest part is only what the page
// shows until it is ready.
import { appendEvent, createFold, type FoldState } from './fold.ts';
import type { SessionEvent } from './types.ts';

/** How the loader yields: `later` runs a task after the browser has drawn and taken input. */
export interface Slicer {
  later(task: () => void): () => void;
  /** Runs a task once the page is quiet after drawing (`later` when not given). */
  quiet?(task: () => void): () => void;
  now(): number;
}

/** The latest events drawn first: enough for several screens of conversation. */
export const TAIL_EVENTS = 1500;
/** Work per slice, so a frame still fits beside it. */
export const SLICE_MS = 8;
/** The longest wait for a quiet moment before the earlier events are asked for. */
const QUIET_MS = 500;
/** How many events run between two looks at the clock. */
const CLOCK_EVERY = 32;

/**
 * Where the part drawn first begins: at the first prompt among the last `tail` events, so it opens
 * on a whole turn, or `tail` events from the end when none of them is a prompt. 0 for a short log.
 */
export function tailStart(events: readonly SessionEvent[], tail = TAIL_EVENTS): number {
  if (events.length <= tail) return 0;
  const from = events.length - tail;
  for (let i = from; i < events.length; i++) {
    const update = events[i].update as { type?: unknown } | null | undefined;
    if (update && update.type === 'prompt') return i;
  }
  return from;
}

export interface BackFill {
  /** What the page shows now: the whole fold once `done`, else the fold of the latest events. */
  readonly shown: FoldState;
  readonly done: boolean;
  /** A streamed event: folded into what is shown and kept for the whole fold. Whether it was new. */
  add(event: SessionEvent): boolean;
  cancel(): void;
}

/** A page of the events just before a seq, oldest first, and whether earlier ones exist. */
export interface EarlierPage {
  events: readonly SessionEvent[];
  older: boolean;
}

/** Reads the events before `before`; it keeps trying on its own until it has them or is dropped. */
export type ReadEarlier = (before: number) => Promise<EarlierPage>;

export interface BackFillOptions {
  slicer: Slicer;
  /** Called once, after the last slice, with the whole fold (streamed events included). */
  onDone(whole: FoldState): void;
  /**
   * The events given are only the latest (from a prompt where one was near): the earlier ones are
   * read with this, newest page first, once the latest are drawn.
   */
  earlier?: ReadEarlier;
  tail?: number;
  sliceMs?: number;
}

/**
 * Folds a short log at once; a long one, or the latest part of one whose earlier events are still
 * to be read, shows its latest events first and folds the whole log slice by slice.
 */
export function backFill(events: readonly SessionEvent[], { slicer, onDone, earlier, tail = TAIL_EVENTS, sliceMs = SLICE_MS }: BackFillOptions): BackFill {
  const start = earlier ? 0 : tailStart(events, tail);
  const whole = createFold();
  if (!earlier && start === 0) {
    for (const event of events) appendEvent(whole, event);
    return { shown: whole, done: true, add: (event) => appendEvent(whole, event), cancel: () => undefined };
  }

  const shown = createFold();
  for (let i = start; i < events.length; i++) appendEvent(shown, events[i]);
  const held: SessionEvent[] = [];
  let log: readonly SessionEvent[] = events;
  let next = 0;
  let cancelled = false;
  let cancelSlice: (() => void) | null = null;

  const fill: BackFill = {
    shown,
    done: false,
    add(event) {
      if (fill.done) return appendEvent(whole, event);
      if (!appendEvent(shown, event)) return false;
      held.push(event);
      return true;
    },
    cancel() {
      cancelled = true;
      cancelSlice?.();
      cancelSlice = null;
    },
  };

  const slice = () => {
    cancelSlice = null;
    if (cancelled) return;
    const began = slicer.now();
    while (next < log.length) {
      appendEvent(whole, log[next++]);
      if (next % CLOCK_EVERY === 0 && slicer.now() - began >= sliceMs) break;
    }
    if (next < log.length) {
      cancelSlice = slicer.later(slice);
      return;
    }
    for (const event of held) appendEvent(whole, event);
    held.length = 0;
    Object.assign(fill, { shown: whole, done: true });
    onDone(whole);
  };

  if (!earlier) {
    cancelSlice = slicer.later(slice);
    return fill;
  }

  // Pages come newest first; the fold can only start once the first event is in hand.
  const pages: (readonly SessionEvent[])[] = [events];
  const readBefore = (before: number) => {
    earlier(before).then((page) => {
      if (cancelled) return;
      // Only what lies before the page asked for, so the log stays in order.
      const got = page.events.filter((e) => typeof e.seq === 'number' && e.seq < before);
      if (got.length > 0) pages.push(got);
      if (page.older && got.length > 0) {
        readBefore(got[0].seq);
        return;
      }
      log = pages.reverse().flat();
      cancelSlice = slicer.later(slice);
    }, () => undefined);
  };
  // The first page is asked for once the latest events are drawn and the page has settled, so
  // reading it never holds up the first screen.
  cancelSlice = (slicer.quiet ?? slicer.later)(() => {
    cancelSlice = null;
    if (!cancelled) readBefore(events.length > 0 ? events[0].seq : Number.MAX_SAFE_INTEGER);
  });
  return fill;
}

/**
 * One slice per frame, run just after the frame is drawn (an animation-frame callback, then a
 * message-channel task, which timers would clamp), so the slices never hold back a frame nor the
 * first drawing of the page. A hidden page draws no frames: it takes the message task alone.
 */
export function browserSlicer(): Slicer {
  const now = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());
  if (typeof MessageChannel === 'undefined' || typeof requestAnimationFrame === 'undefined') {
    return {
      now,
      later: (task) => {
        const id = setTimeout(task, 0);
        return () => clearTimeout(id);
      },
    };
  }
  return {
    now,
    quiet: (task) => {
      if (typeof requestIdleCallback !== 'function') {
        const id = setTimeout(task, QUIET_MS);
        return () => clearTimeout(id);
      }
      const id = requestIdleCallback(task, { timeout: QUIET_MS });
      return () => cancelIdleCallback(id);
    },
    later: (task) => {
      let live = true;
      let frame = 0;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        if (live) task();
      };
      const post = () => channel.port2.postMessage(null);
      if (typeof document !== 'undefined' && document.hidden) post();
      else frame = requestAnimationFrame(post);
      return () => {
        live = false;
        cancelAnimationFrame(frame);
        channel.port1.close();
      };
    },
  };
}
