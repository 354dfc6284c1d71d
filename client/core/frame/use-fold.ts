import { useEffect, useState, type RefObject } from 'react';
import { foldFor, type Fold } from './panel-rules.ts';

/** The frame's fold, measured on every resize of the frame element. */
export function useFold(frame: RefObject<HTMLElement | null>): Fold {
  const [fold, setFold] = useState<Fold>(() => foldFor(window.innerWidth, window.innerHeight));
  useEffect(() => {
    const el = frame.current;
    if (!el) return;
    const measure = () => {
      const next = foldFor(el.clientWidth || window.innerWidth, el.clientHeight || window.innerHeight);
      setFold((old) => (old.foldPanel === next.foldPanel && old.short === next.short ? old : next));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [frame]);
  return fold;
}
