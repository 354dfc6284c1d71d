import { useEffect, useState } from 'react';
import { defaultClockInterval, subscribeClock, type ClockInterval } from './clock';

/** "Now", re-read every interval (15 s unless the view asks for 10, 30 or 60 s), to redraw relative times. */
export function useNow(interval: ClockInterval = defaultClockInterval): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    setNow(Date.now());
    return subscribeClock(interval, () => setNow(Date.now()));
  }, [interval]);
  return now;
}
