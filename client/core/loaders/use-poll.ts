import { useEffect, useRef, useState } from 'react';
import { startPoll } from './polling';

/**
 * Polls while the view is open and `enabled` holds; gives the last good answer (undefined until one came).
 * `key` restarts the poll (and forgets the answer) when what is polled changes.
 */
export function usePoll<T>(call: () => Promise<T>, interval: number, enabled = true, key?: string): T | undefined {
  const [answer, setAnswer] = useState<T | undefined>(undefined);
  const latest = useRef(call);
  latest.current = call;
  useEffect(() => {
    setAnswer(undefined);
  }, [key]);
  useEffect(() => {
    if (!enabled) return;
    return startPoll(() => latest.current(), interval, (value) => setAnswer(() => value));
  }, [enabled, interval, key]);
  return answer;
}
