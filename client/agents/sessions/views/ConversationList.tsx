// The scrolled conversation. Only the latest items are drawn at first; reaching the top draws
// earlier ones, keeping the reader's place. It follows the end only while the reader is there.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { followsEnd, type Item } from '../fold/index.ts';
import { ItemView, type ConversationFacts } from './Conversation.tsx';

export const WINDOW_STEP = 60;

export function ConversationList({ items, version, facts, before, after }: { items: Item[]; version: number; facts: ConversationFacts; before: ReactNode; after: ReactNode }) {
  const scroller = useRef<HTMLDivElement>(null);
  const atEnd = useRef(true);
  const keep = useRef<{ height: number; top: number } | null>(null);
  const [shownFrom, setShownFrom] = useState<number | null>(null);
  const start = Math.max(0, shownFrom ?? items.length - WINDOW_STEP);

  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el) return;
    if (keep.current) {
      el.scrollTop = keep.current.top + (el.scrollHeight - keep.current.height);
      keep.current = null;
    } else if (atEnd.current) {
      el.scrollTop = el.scrollHeight;
    }
  });

  const firstPromptIndex = items.findIndex((i) => i.type === 'prompt');
  const shown = items.slice(start);
  return (
    <div
      ref={scroller}
      className="sess-scroll"
      data-version={version}
      onScroll={(e) => {
        const el = e.currentTarget;
        atEnd.current = followsEnd(el.scrollTop, el.clientHeight, el.scrollHeight);
        if (el.scrollTop < 120 && start > 0) {
          keep.current = { height: el.scrollHeight, top: el.scrollTop };
          setShownFrom(Math.max(0, start - WINDOW_STEP));
        }
      }}
    >
      <div className="conv">
        {start === 0 ? before : <div className="line muted">Scroll up for earlier messages</div>}
        {shown.map((item, i) => {
          const index = start + i;
          return (
            <ItemView
              key={`${item.type}-${item.seq}`}
              item={item}
              rev={item.rev}
              facts={facts}
              isLast={index === items.length - 1}
              firstPrompt={index === firstPromptIndex}
            />
          );
        })}
        {after}
      </div>
    </div>
  );
}
