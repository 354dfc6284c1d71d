// The hold-to-approve state: a press starts a hold, letting go before the hold time resets it,
// and reaching the hold time makes it done for good. Times are in milliseconds on any one clock.

export const HOLD_MS = 1000;

export type Hold =
  | { phase: 'idle' }
  | { phase: 'holding'; since: number }
  | { phase: 'done' };

export const idleHold: Hold = { phase: 'idle' };

/** A press starts the hold; a second press while holding, or any press once done, changes nothing. */
export function pressHold(hold: Hold, now: number): Hold {
  return hold.phase === 'idle' ? { phase: 'holding', since: now } : hold;
}

/** Letting go (or losing the pointer or focus) before the end throws the hold away. */
export function releaseHold(hold: Hold): Hold {
  return hold.phase === 'holding' ? idleHold : hold;
}

/** Moves the hold on to `now`; `fire` is true exactly once, on the step that reaches the hold time. */
export function advanceHold(hold: Hold, now: number, holdMs: number = HOLD_MS): { hold: Hold; fire: boolean } {
  if (hold.phase === 'holding' && now - hold.since >= holdMs) return { hold: { phase: 'done' }, fire: true };
  return { hold, fire: false };
}

/** Progress as a whole percentage, 0 to 100. */
export function holdPercent(hold: Hold, now: number, holdMs: number = HOLD_MS): number {
  if (hold.phase === 'done') return 100;
  if (hold.phase === 'idle') return 0;
  const share = (now - hold.since) / holdMs;
  return Math.max(0, Math.min(100, Math.floor(share * 100)));
}

// The demonstration on the Appearance page fills in steps of 10% every 80 ms, then starts over
// 1200 ms after it is full.
export const DEMO_STEP_MS = 80;
export const DEMO_REST_MS = 1200;

/** The demonstration's percentage `elapsed` ms after it started, or null once it has reset. */
export function demoPercent(elapsed: number): number | null {
  if (elapsed < 0) return 0;
  const full = 10 * DEMO_STEP_MS;
  if (elapsed >= full + DEMO_REST_MS) return null;
  return Math.min(100, Math.floor(elapsed / DEMO_STEP_MS) * 10);
}
