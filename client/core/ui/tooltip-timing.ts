// When a tooltip appears: after a 450 ms rest, or at once when another one was showing within the last 400 ms.
export const TIP_DELAY_MS = 450;
export const TIP_WARM_MS = 400;

export interface TipTimingEvents<T> {
  show: (target: T, instant: boolean) => void;
  hide: () => void;
}

export class TooltipTiming<T> {
  private pending: ReturnType<typeof setTimeout> | undefined;
  private showing: T | null = null;
  private lastHiddenAt = -Infinity;

  constructor(
    private readonly events: TipTimingEvents<T>,
    private readonly now: () => number = () => Date.now(),
  ) {}

  enter(target: T): void {
    if (this.showing === target) return;
    clearTimeout(this.pending);
    const warm = this.showing !== null || this.now() - this.lastHiddenAt <= TIP_WARM_MS;
    if (this.showing !== null) this.hideNow();
    if (warm) {
      this.showing = target;
      this.events.show(target, true);
      return;
    }
    this.pending = setTimeout(() => {
      this.pending = undefined;
      this.showing = target;
      this.events.show(target, false);
    }, TIP_DELAY_MS);
  }

  leave(target?: T): void {
    if (target !== undefined && this.showing !== null && this.showing !== target) return;
    clearTimeout(this.pending);
    this.pending = undefined;
    if (this.showing !== null) this.hideNow();
  }

  private hideNow(): void {
    this.showing = null;
    this.lastHiddenAt = this.now();
    this.events.hide();
  }
}

export type TipSide = 'below' | 'right';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

// Places a tooltip beside its element, keeping it inside the viewport.
export function placeTip(anchor: Box, tip: { width: number; height: number }, side: TipSide, viewport: { width: number; height: number }, gap: number): { left: number; top: number } {
  const margin = 6;
  let left: number;
  let top: number;
  if (side === 'right') {
    left = anchor.left + anchor.width + gap;
    top = anchor.top + anchor.height / 2 - tip.height / 2;
  } else {
    left = anchor.left + anchor.width / 2 - tip.width / 2;
    top = anchor.top + anchor.height + gap;
    if (top + tip.height > viewport.height - margin) top = anchor.top - gap - tip.height;
  }
  left = Math.min(Math.max(margin, left), Math.max(margin, viewport.width - tip.width - margin));
  top = Math.min(Math.max(margin, top), Math.max(margin, viewport.height - tip.height - margin));
  return { left: Math.round(left), top: Math.round(top) };
}
