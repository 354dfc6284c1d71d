// Geometry of the overlay scrollbar thumb: the visible share of a track inset 3 px at each end, at least 32 px.
export const TRACK_INSET = 3;
export const MIN_THUMB = 32;
export const FADE_MS = 1200;
export const EDGE_PX = 10;

export interface ScrollMetrics {
  scrollPos: number;
  scrollSize: number;
  clientSize: number;
}

export interface Thumb {
  offset: number;
  size: number;
}

export function thumbFor(m: ScrollMetrics): Thumb | null {
  if (m.scrollSize <= m.clientSize + 1 || m.clientSize <= 0) return null;
  const track = Math.max(0, m.clientSize - 2 * TRACK_INSET);
  const size = Math.min(track, Math.max(MIN_THUMB, Math.round((track * m.clientSize) / m.scrollSize)));
  const maxScroll = m.scrollSize - m.clientSize;
  const travel = track - size;
  const offset = TRACK_INSET + (maxScroll > 0 ? Math.round((travel * Math.min(Math.max(m.scrollPos, 0), maxScroll)) / maxScroll) : 0);
  return { offset, size };
}

// The scroll position that puts the thumb's start at a given offset (used while dragging it).
export function scrollForThumb(m: ScrollMetrics, thumbOffset: number): number {
  const t = thumbFor(m);
  if (!t) return 0;
  const track = m.clientSize - 2 * TRACK_INSET;
  const travel = track - t.size;
  if (travel <= 0) return 0;
  const fraction = Math.min(Math.max((thumbOffset - TRACK_INSET) / travel, 0), 1);
  return fraction * (m.scrollSize - m.clientSize);
}
