// The stage's window state: maximized and fullscreen from the window controls, focus from the window's events.
import { useEffect, useState } from 'react';
import { windowControls } from './window-controls.ts';

export function useMaximized(): boolean {
  const [max, setMax] = useState(false);
  useEffect(() => windowControls.watchMaximized(setMax), []);
  return max;
}

export function useFullscreen(): boolean {
  const [full, setFull] = useState(false);
  useEffect(() => windowControls.watchFullscreen(setFull), []);
  return full;
}

export function useWindowFocused(): boolean {
  const [focused, setFocused] = useState(() => (typeof document === 'undefined' ? true : document.hasFocus()));
  useEffect(() => {
    const on = () => setFocused(true);
    const off = () => setFocused(false);
    window.addEventListener('focus', on);
    window.addEventListener('blur', off);
    return () => {
      window.removeEventListener('focus', on);
      window.removeEventListener('blur', off);
    };
  }, []);
  return focused;
}

/** The computed top-left radius in whole pixels; 0 when it cannot be read. */
export function cornerRadiusOf(el: Element): number {
  const value = parseFloat(getComputedStyle(el).borderTopLeftRadius);
  return Number.isFinite(value) ? Math.round(value) : 0;
}
