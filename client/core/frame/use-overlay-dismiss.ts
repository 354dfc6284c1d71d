import { useEffect, type RefObject } from 'react';
import { anyLayerOpen } from '../ui/layers.ts';

/** While the panel lies over the content: Escape (when nothing else took it) or a press outside the panel and its openers closes it. */
export function useOverlayDismiss(area: RefObject<HTMLElement | null>, open: boolean, close: () => void): void {
  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || anyLayerOpen()) return;
      e.preventDefault();
      close();
    };
    const onPress = (e: MouseEvent) => {
      const t = e.target instanceof Element ? e.target : null;
      if (!t || !area.current?.contains(t)) return;
      if (t.closest('.insp, [data-overlay-opener]')) return;
      close();
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('mousedown', onPress);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('mousedown', onPress);
    };
  }, [area, open, close]);
}
