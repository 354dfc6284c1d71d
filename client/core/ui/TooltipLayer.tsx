import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { TooltipTiming, placeTip, type TipSide } from './tooltip-timing';

interface Tip {
  target: HTMLElement;
  text: string;
  kbd?: string;
  sub?: string;
  preview?: string;
  side: TipSide;
  instant: boolean;
}

function tipTarget(node: EventTarget | null): HTMLElement | null {
  return node instanceof Element ? (node.closest('[data-tip]') as HTMLElement | null) : null;
}

function readTip(target: HTMLElement, instant: boolean): Tip | null {
  const text = target.getAttribute('data-tip');
  if (!text) return null;
  return {
    target,
    text,
    kbd: target.getAttribute('data-tip-kbd') ?? undefined,
    sub: target.getAttribute('data-tip-sub') ?? undefined,
    preview: target.getAttribute('data-tip-preview') ?? undefined,
    side: target.getAttribute('data-tip-side') === 'right' ? 'right' : 'below',
    instant,
  };
}

// Any element with "data-tip" gets a tooltip on hover or keyboard focus; one layer serves the whole page.
export function TooltipLayer() {
  const [tip, setTip] = useState<Tip | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const timing = new TooltipTiming<HTMLElement>({
      show: (target, instant) => setTip(readTip(target, instant)),
      hide: () => setTip(null),
    });
    const over = (e: PointerEvent) => {
      const target = tipTarget(e.target);
      if (target) timing.enter(target);
    };
    const out = (e: PointerEvent) => {
      const from = tipTarget(e.target);
      if (from && !from.contains(e.relatedTarget as Node | null)) timing.leave(from);
    };
    const focusIn = (e: FocusEvent) => {
      const target = tipTarget(e.target);
      if (target && target.matches(':focus-visible')) timing.enter(target);
    };
    const focusOut = (e: FocusEvent) => {
      const target = tipTarget(e.target);
      if (target) timing.leave(target);
    };
    const hideAll = () => timing.leave();
    document.addEventListener('pointerover', over);
    document.addEventListener('pointerout', out);
    document.addEventListener('focusin', focusIn);
    document.addEventListener('focusout', focusOut);
    document.addEventListener('mousedown', hideAll, true);
    document.addEventListener('scroll', hideAll, true);
    window.addEventListener('blur', hideAll);
    return () => {
      timing.leave();
      document.removeEventListener('pointerover', over);
      document.removeEventListener('pointerout', out);
      document.removeEventListener('focusin', focusIn);
      document.removeEventListener('focusout', focusOut);
      document.removeEventListener('mousedown', hideAll, true);
      document.removeEventListener('scroll', hideAll, true);
      window.removeEventListener('blur', hideAll);
    };
  }, []);

  useLayoutEffect(() => {
    const el = box.current;
    if (!tip || !el) return;
    const card = Boolean(tip.preview || tip.sub);
    const r = tip.target.getBoundingClientRect();
    const place = placeTip(
      { left: r.left, top: r.top, width: r.width, height: r.height },
      { width: el.offsetWidth, height: el.offsetHeight },
      tip.side,
      { width: window.innerWidth, height: window.innerHeight },
      card ? 10 : 8,
    );
    el.style.left = `${place.left}px`;
    el.style.top = `${place.top}px`;
    el.style.visibility = 'visible';
  }, [tip]);

  if (!tip) return null;
  const card = Boolean(tip.preview || tip.sub);
  return (
    <div ref={box} role="tooltip" className={`tip${card ? ' card' : ''}${tip.instant ? '' : ' grow'}`} data-side={tip.side} style={{ visibility: 'hidden' }}>
      {tip.preview && <div className={`tip-preview pv-${tip.preview}`} aria-hidden />}
      <div className="tip-line">
        <span>{tip.text}</span>
        {tip.kbd && <kbd>{tip.kbd}</kbd>}
      </div>
      {tip.sub && <div className="tip-sub">{tip.sub}</div>}
    </div>
  );
}
