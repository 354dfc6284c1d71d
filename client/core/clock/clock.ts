// The clock that keeps relative times fresh: one timer per interval, however many views read it.

export const defaultClockInterval = 15_000;
export type ClockInterval = 10_000 | 15_000 | 30_000 | 60_000 | number;

interface Ticker {
  timer: ReturnType<typeof setInterval>;
  now: number;
  listeners: Set<() => void>;
}

const tickers = new Map<number, Ticker>();

/** Calls `listener` every `interval` ms until the returned function is called. */
export function subscribeClock(interval: ClockInterval, listener: () => void): () => void {
  let ticker = tickers.get(interval);
  if (!ticker) {
    const created: Ticker = {
      now: Date.now(),
      listeners: new Set(),
      timer: setInterval(() => {
        created.now = Date.now();
        for (const l of [...created.listeners]) l();
      }, interval),
    };
    tickers.set(interval, created);
    ticker = created;
  }
  const own = ticker;
  own.listeners.add(listener);
  return () => {
    own.listeners.delete(listener);
    if (own.listeners.size === 0 && tickers.get(interval) === own) {
      clearInterval(own.timer);
      tickers.delete(interval);
    }
  };
}

/** The time of the clock's last tick for that interval (or now, when nobody listens). */
export function clockNow(interval: ClockInterval): number {
  return tickers.get(interval)?.now ?? Date.now();
}
