// Listens for the global keys and runs what they ask.
import { useEffect, useRef } from 'react';
import { anyLayerOpen } from '../ui/layers.ts';
import { isTextField, ShortcutReader, type ShortcutAction } from './shortcut-keys.ts';

export function useShortcuts(run: (action: ShortcutAction) => void): void {
  const latest = useRef(run);
  latest.current = run;
  useEffect(() => {
    const reader = new ShortcutReader();
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const action = reader.read(event, { inField: isTextField(document.activeElement), layerOpen: anyLayerOpen(), now: performance.now() });
      if (!action) return;
      event.preventDefault();
      latest.current(action);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
