import { useEffect, useState } from 'react';
import { DEFAULT_LAYOUT, type ButtonLayout } from './layout.ts';
import { sharedButtonLayout, windowControls } from './window-controls.ts';

/** The shared layout; the default until it arrives, and only asked for where buttons are drawn. */
export function useButtonLayout(): ButtonLayout {
  const [layout, setLayout] = useState<ButtonLayout>(DEFAULT_LAYOUT);
  useEffect(() => {
    if (!windowControls.drawsButtons) return;
    let live = true;
    void sharedButtonLayout().then((got) => {
      if (live) setLayout(got);
    });
    return () => {
      live = false;
    };
  }, []);
  return layout;
}
