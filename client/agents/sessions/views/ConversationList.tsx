// The scrolled conversation, as a virtual list: only the rows on screen (and a little around) are
// drawn, each measured by the list as it appears, so a session of any length costs a frame what a
// short one does. The list keeps the reader's place when rows above are measured, and follows the
// end only while the reader is there.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Virtualizer, type VirtualizerHandle } from 'virtua';
import { followsEnd, type Item } from '../fold/index.ts';
import { RowView, type ConversationFacts } from './Conversation.tsx';
import { RowCache, type Row } from './conversation-rows.ts';

/** Shown above the latest messages while the earlier ones are read. */
export const EARLIER_LINE = 'Reading the earlier messages';

const UP_KEYS = new Set(['PageUp', 'ArrowUp', 'Home']);
const isTyping = (target: EventTarget | null): boolean =>
  target instanceof HTMLElement && (target.isContentEditable || target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT');

/** Extra height drawn above and below the screen, so a quick scroll rarely shows an empty edge. */
const BUFFER_PX = 600;
/** Rows at the end that stay mounted: enough for a screen and the extra height above it. */
const KEEP_AT_END = 12;

/**
 * The rows kept mounted whatever the scroll direction. While a scroll is under way the list draws
 * its extra height only ahead of it, and draws the rows behind again 150 ms after the scroll ends:
 * the rows around the place where the reader last stopped, and the last rows (which the end pin
 * scrolls past on every streamed frame), stay mounted, so they are not built again each time.
 */
export function keptRows(count: number, settled: readonly [number, number] | null): number[] {
  const keep = new Set<number>();
  if (settled) for (let i = Math.max(0, settled[0]); i <= Math.min(settled[1], count - 1); i++) keep.add(i);
  for (let i = Math.max(0, count - KEEP_AT_END); i < count; i++) keep.add(i);
  return [...keep].sort((a, b) => a - b);
}

export function ConversationList({ items, partial = false, version, facts, before, after }: { items: Item[]; partial?: boolean; version: number; facts: ConversationFacts; before: ReactNode; after: ReactNode }) {
  const scroller = useRef<HTMLDivElement>(null);
  const list = useRef<VirtualizerHandle>(null);
  const following = useRef(true);
  const [cache] = useState(() => new RowCache());
  const [thoughts, setThoughts] = useState<ReadonlySet<number>>(() => new Set());
  const rows = cache.rows(items, facts.onTurn, partial);
  const [settled, setSettled] = useState<readonly [number, number] | null>(null);
  const keepMounted = useMemo(() => keptRows(rows.length, settled), [rows.length, settled]);
  const onScrollEnd = useCallback(() => {
    const handle = list.current;
    if (!handle) return;
    const from = handle.findItemIndex(Math.max(0, handle.scrollOffset - BUFFER_PX));
    const to = handle.findItemIndex(handle.scrollOffset + handle.viewportSize + BUFFER_PX);
    setSettled((was) => (was && was[0] === from && was[1] === to ? was : [from, to]));
  }, []);
  // When the whole conversation takes the place of its latest part, the earlier rows come in above:
  // the list keeps its distance from the end, so the rows on screen stay where they are.
  const wasPartial = useRef(partial);
  const shift = wasPartial.current && !partial;
  useLayoutEffect(() => {
    wasPartial.current = partial;
    // The rows moved down by the earlier ones: where the reader stopped is counted again.
    if (shift) setSettled(null);
  }, [partial, shift]);

  // Writes the end as the scroll position at the start of the next frame, once the list has drawn
  // its new height: never in the middle of a task, where it would force a layout of its own.
  const frame = useRef(0);
  const pin = useCallback(() => {
    if (!following.current || frame.current) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = 0;
      const el = scroller.current;
      const handle = list.current;
      if (el && handle && following.current) el.scrollTop = handle.scrollSize;
    });
  }, []);
  useLayoutEffect(pin, [rows.length, version, pin]);
  useLayoutEffect(() => () => cancelAnimationFrame(frame.current), []);

  // The reader moving up (wheel, touch, keys, the scrollbar) stops following the end.
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const leave = () => {
      following.current = false;
    };
    const wheel = (e: WheelEvent) => {
      if (e.deltaY < 0) leave();
    };
    const key = (e: KeyboardEvent) => {
      if ((UP_KEYS.has(e.key) || (e.key === ' ' && e.shiftKey)) && !isTyping(e.target)) leave();
    };
    const bar = (e: PointerEvent) => {
      if (e.target instanceof Element && e.target.closest('.osb')) leave();
    };
    el.addEventListener('wheel', wheel, { passive: true });
    el.addEventListener('touchmove', leave, { passive: true });
    document.addEventListener('keydown', key);
    document.addEventListener('pointerdown', bar);
    return () => {
      el.removeEventListener('wheel', wheel);
      el.removeEventListener('touchmove', leave);
      document.removeEventListener('keydown', key);
      document.removeEventListener('pointerdown', bar);
    };
  }, []);

  const onThoughts = useCallback((seq: number) => {
    setThoughts((open) => {
      const next = new Set(open);
      if (!next.delete(seq)) next.add(seq);
      return next;
    });
  }, []);

  const draw = (row: Row) => (
    <div key={row.key} data-row={row.key} className={`conv-row ${row.kind}${row.kind === 'block' && row.index > 0 ? ' more' : ''}`}>
      {row.kind === 'start' ? before : row.kind === 'earlier' ? <EarlierLine /> : row.kind === 'end' ? <><EndPin pin={pin} />{after}</> : <RowView row={row} facts={facts} thoughts={thoughts.has(row.kind === 'block' ? row.item.seq : -1)} onThoughts={onThoughts} />}
    </div>
  );

  return (
    <div ref={scroller} className="sess-scroll" data-version={version} data-rows={rows.length} aria-busy={partial || undefined}>
      <Virtualizer
        ref={list}
        data={rows}
        shift={shift}
        bufferSize={BUFFER_PX}
        keepMounted={keepMounted}
        onScrollEnd={onScrollEnd}
        onScroll={(offset) => {
          // Reaching the end follows it again; only the reader leaves it (below), never a
          // measurement that moved the rows under a scroll that was already under way.
          const handle = list.current;
          if (handle && followsEnd(offset, handle.viewportSize, handle.scrollSize)) following.current = true;
        }}
        onResize={pin}
      >
        {draw}
      </Virtualizer>
    </div>
  );
}

/** Sits in the last row, which the list redraws whenever its rows are measured anew. */
function EndPin({ pin }: { pin: () => void }) {
  useLayoutEffect(pin);
  return null;
}

function EarlierLine() {
  return (
    <p className="earlier-line muted">
      <span className="spin-dot" aria-hidden />
      {EARLIER_LINE}
    </p>
  );
}
