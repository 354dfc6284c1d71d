// A virtual list that opens at its newest row and follows new rows while the reader is at the end.
import { useLayoutEffect, useRef } from 'react';
import type { VListHandle } from 'virtua';

const NEAR_END = 40;

export function useStickToBottom(count: number, resetKey: string) {
  const list = useRef<VListHandle>(null);
  const atEnd = useRef(true);
  const seen = useRef<{ key: string; count: number }>({ key: '', count: 0 });
  useLayoutEffect(() => {
    const handle = list.current;
    if (!handle || count === 0) return;
    const fresh = seen.current.key !== resetKey;
    const grew = count > seen.current.count;
    seen.current = { key: resetKey, count };
    if (fresh || (grew && atEnd.current)) handle.scrollToIndex(count - 1, { align: 'end' });
  }, [count, resetKey]);
  const onScroll = (offset: number) => {
    const handle = list.current;
    if (!handle) return;
    atEnd.current = handle.scrollSize - offset - handle.viewportSize <= NEAR_END;
  };
  const toEnd = () => {
    atEnd.current = true;
    if (count > 0) list.current?.scrollToIndex(count - 1, { align: 'end' });
  };
  return { list, onScroll, toEnd };
}
