// Where a small box stands beside the button that opened it: below it, or above when the window
// has no room below; never off the window's sides.
import type { CSSProperties } from 'react';
import { isServerError } from '../../core/http/server-error.ts';

export function besideAnchor(anchor: HTMLElement | null, width: number, height: number): CSSProperties {
  if (!anchor) return { position: 'fixed', left: 12, top: 12, width };
  const r = anchor.getBoundingClientRect();
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const left = Math.max(6, Math.min(r.left, vw - width - 6));
  const below = r.bottom + 4;
  const top = below + height <= vh - 6 ? below : Math.max(6, r.top - height - 4);
  return { position: 'fixed', left, top, width };
}

/** The server's message for a refused call, else the view's fallback. */
export function refusal(error: unknown, fallback: string): string {
  return isServerError(error) && error.message ? error.message : fallback;
}
