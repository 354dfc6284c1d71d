import { useEffect, useRef, useState } from 'react';
import { startPoll } from './polling';

/**
 * Polls while the view is open and `enabled` holds; gives the last good answer (undefined until one came).
 * `key` restarts the poll (and forgets the answer) when what is polled changes.
 */
export function usePoll<T>(call: () => Promise<T>, interval: number, enabled = true, key?: string): T | undefined {
  const [held, setHeld] = useState<{ key: string | undefined; answer: T | undefined }>({ key, answer: undefined });
  const latest = useRef(call);
  latest.current = call;
  useEffect(() => {
    setHeld((h) => (h.key === key ? h : { key, answer: undefined }));
  }, [key]);
  useEffect(() => {
    if (!enabled) return;
    return startPoll(() => latest.current(), interval, (answer) => setHeld({ key, answer }));
  }, [enabled, interval, key]);
  // An answer for another key is never shown, not even in the render before the poll restarts.
  return held.key === key ? held.answer : undefined;
}
