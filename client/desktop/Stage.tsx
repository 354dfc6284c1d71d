// The outermost frame element: OS tag, window state classes, resize edges, the window gestures
// and the corner radius reported to the shell once after the first drawing.
import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { cornerRadiusOf, useFullscreen, useMaximized, useWindowFocused } from './frame-state.ts';
import { installGestures } from './gestures.ts';
import { ResizeHandles } from './ResizeHandles.tsx';
import { useButtonLayout } from './use-button-layout.ts';
import { osLabel, platform, shellFlag, windowControls } from './window-controls.ts';

let gesturesInstalled = false;

export function Stage({ children }: { children: ReactNode }) {
  const stage = useRef<HTMLDivElement>(null);
  const max = useMaximized();
  const full = useFullscreen();
  const focused = useWindowFocused();
  const layout = useButtonLayout();
  const wcLeft = platform === 'linux' && layout.left.length > 0;

  useEffect(() => {
    if (!windowControls.drawsButtons || gesturesInstalled) return;
    gesturesInstalled = true;
    const remove = installGestures(windowControls, platform);
    return () => {
      gesturesInstalled = false;
      remove();
    };
  }, []);

  useEffect(() => {
    const el = stage.current;
    if (el) windowControls.setCornerRadius(cornerRadiusOf(el));
  }, []);

  // The page root mirrors the stage so style sheets can key on either.
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.dataset.os = osLabel;
    if (shellFlag) root.dataset.shell = '';
    root.classList.toggle('is-max', max);
    root.classList.toggle('is-full', full);
    root.classList.toggle('is-unfocused', !focused);
    if (wcLeft) root.dataset.wc = 'left';
    else delete root.dataset.wc;
  }, [max, full, focused, wcLeft]);

  const classes = ['stage', max ? 'is-max' : '', full ? 'is-full' : '', focused ? '' : 'is-unfocused'].filter(Boolean).join(' ');
  return (
    <div ref={stage} className={classes} data-os={osLabel} data-wc={wcLeft ? 'left' : undefined}>
      {children}
      {windowControls.drawsButtons && <ResizeHandles />}
    </div>
  );
}
