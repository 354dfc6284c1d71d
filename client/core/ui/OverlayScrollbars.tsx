import { useEffect, useRef } from 'react';
import { EDGE_PX, FADE_MS, scrollForThumb, thumbFor } from './scrollbar-geometry';

function scrollableY(el: Element): boolean {
  const style = getComputedStyle(el);
  return /(auto|scroll|overlay)/.test(style.overflowY) && el.scrollHeight > el.clientHeight + 1;
}
function scrollableX(el: Element): boolean {
  const style = getComputedStyle(el);
  return /(auto|scroll|overlay)/.test(style.overflowX) && el.scrollWidth > el.clientWidth + 1;
}

// Draws thin scrollbars over scrolling areas instead of native ones (a native fading bar keeps the engine busy).
export function OverlayScrollbars() {
  const vBar = useRef<HTMLDivElement>(null);
  const hBar = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let target: HTMLElement | null = null;
    let fade: ReturnType<typeof setTimeout> | undefined;
    let dragging: { axis: 'y' | 'x'; start: number; startOffset: number } | null = null;

    const draw = () => {
      const v = vBar.current;
      const h = hBar.current;
      if (!v || !h) return;
      if (!target || !target.isConnected) {
        v.classList.remove('on');
        h.classList.remove('on');
        return;
      }
      const r = target.getBoundingClientRect();
      const ty = thumbFor({ scrollPos: target.scrollTop, scrollSize: target.scrollHeight, clientSize: target.clientHeight });
      if (ty && scrollableY(target)) {
        v.style.left = `${r.left + target.clientWidth - 8}px`;
        v.style.top = `${r.top + ty.offset}px`;
        v.style.height = `${ty.size}px`;
        v.classList.add('on');
      } else v.classList.remove('on');
      const tx = thumbFor({ scrollPos: target.scrollLeft, scrollSize: target.scrollWidth, clientSize: target.clientWidth });
      if (tx && scrollableX(target)) {
        h.style.top = `${r.top + target.clientHeight - 8}px`;
        h.style.left = `${r.left + tx.offset}px`;
        h.style.width = `${tx.size}px`;
        h.classList.add('on');
      } else h.classList.remove('on');
    };

    const wake = (el: HTMLElement) => {
      target = el;
      draw();
      clearTimeout(fade);
      fade = setTimeout(() => {
        if (dragging) return;
        vBar.current?.classList.remove('on');
        hBar.current?.classList.remove('on');
      }, FADE_MS);
    };

    const onScroll = (e: Event) => {
      const el = e.target;
      if (el instanceof HTMLElement && el.closest('#root')) wake(el);
    };
    const onMove = (e: PointerEvent) => {
      if (dragging || !(e.target instanceof Element)) return;
      for (let el: Element | null = e.target; el && el !== document.body; el = el.parentElement) {
        if (!(el instanceof HTMLElement) || !scrollableY(el)) continue;
        const r = el.getBoundingClientRect();
        if (r.right - e.clientX <= EDGE_PX) wake(el);
        return;
      }
    };
    const startDrag = (axis: 'y' | 'x') => (e: PointerEvent) => {
      if (!target || e.button !== 0) return;
      e.preventDefault();
      const bar = axis === 'y' ? vBar.current! : hBar.current!;
      const r = target.getBoundingClientRect();
      const offset = axis === 'y' ? bar.getBoundingClientRect().top - r.top : bar.getBoundingClientRect().left - r.left;
      dragging = { axis, start: axis === 'y' ? e.clientY : e.clientX, startOffset: offset };
      bar.setPointerCapture(e.pointerId);
    };
    const drag = (e: PointerEvent) => {
      if (!dragging || !target) return;
      const delta = (dragging.axis === 'y' ? e.clientY : e.clientX) - dragging.start;
      if (dragging.axis === 'y') {
        target.scrollTop = scrollForThumb({ scrollPos: target.scrollTop, scrollSize: target.scrollHeight, clientSize: target.clientHeight }, dragging.startOffset + delta);
      } else {
        target.scrollLeft = scrollForThumb({ scrollPos: target.scrollLeft, scrollSize: target.scrollWidth, clientSize: target.clientWidth }, dragging.startOffset + delta);
      }
    };
    const endDrag = () => {
      if (!dragging) return;
      dragging = null;
      if (target) wake(target);
    };

    const v = vBar.current!;
    const h = hBar.current!;
    const dragY = startDrag('y');
    const dragX = startDrag('x');
    v.addEventListener('pointerdown', dragY);
    h.addEventListener('pointerdown', dragX);
    for (const bar of [v, h]) {
      bar.addEventListener('pointermove', drag);
      bar.addEventListener('pointerup', endDrag);
      bar.addEventListener('pointercancel', endDrag);
    }
    document.addEventListener('scroll', onScroll, true);
    document.addEventListener('pointermove', onMove, { passive: true });
    return () => {
      clearTimeout(fade);
      document.removeEventListener('scroll', onScroll, true);
      document.removeEventListener('pointermove', onMove);
      v.removeEventListener('pointerdown', dragY);
      h.removeEventListener('pointerdown', dragX);
      for (const bar of [v, h]) {
        bar.removeEventListener('pointermove', drag);
        bar.removeEventListener('pointerup', endDrag);
        bar.removeEventListener('pointercancel', endDrag);
      }
    };
  }, []);

  return (
    <>
      <div ref={vBar} className="osb y" aria-hidden />
      <div ref={hBar} className="osb x" aria-hidden />
    </>
  );
}
