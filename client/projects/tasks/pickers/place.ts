// Where a popover stands beside the button that opened it, kept inside the window.
import type { CSSProperties } from 'react';

export function besideAnchor(anchor: HTMLElement, width: number): CSSProperties {
  const at = anchor.getBoundingClientRect();
  const left = Math.max(8, Math.min(at.left, window.innerWidth - width - 8));
  const below = at.bottom + 6;
  // Open upwards when the lower part of the window is too short.
  if (below > window.innerHeight - 320 && at.top > 360) return { left, bottom: window.innerHeight - at.top + 6, width };
  return { left, top: below, width };
}
