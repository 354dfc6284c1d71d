// The panel's remembered state: put away per view kind, hidden, width; and the overlay while folded.
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { clampPanelWidth, panelAway, panelHidden, panelWidth, setPanelAway, setPanelHidden, storePanelWidth } from '../prefs/local-choices.ts';
import type { PanelViewKind } from '../prefs/keys.ts';
import { panelMax } from './panel-rules.ts';

export type Overlay = 'closed' | 'own' | 'agent';

export function usePanelState(kind: PanelViewKind, folded: boolean) {
  const [away, setAway] = useState(() => panelAway(kind));
  const [hidden, setHidden] = useState(panelHidden);
  // The width the user chose; what shows is clamped to the window as it is now, so a narrower
  // window squeezes the panel and a wider one gives the chosen width back.
  const [chosen, setWidth] = useState(() => panelWidth(Infinity));
  const windowWidth = useWindowWidth();
  const width = clampPanelWidth(chosen, windowWidth);
  const [overlay, setOverlay] = useState<Overlay>('closed');

  useEffect(() => setAway(panelAway(kind)), [kind]);
  // Growing past the fold closes the overlay.
  useEffect(() => {
    if (!folded) setOverlay('closed');
  }, [folded]);

  const toggleAway = useCallback(() => {
    const next = !panelAway(kind);
    setPanelAway(kind, next);
    setAway(next);
    if (!next && folded) setOverlay('agent');
    if (next) setOverlay('closed');
  }, [kind, folded]);

  const bringBack = useCallback(() => {
    setPanelAway(kind, false);
    setAway(false);
    setPanelHidden(false);
    setHidden(false);
    if (folded) setOverlay('agent');
  }, [kind, folded]);

  const hide = useCallback(() => {
    if (folded) setOverlay('closed');
    else {
      setPanelHidden(true);
      setHidden(true);
    }
  }, [folded]);

  const showDetails = useCallback(() => {
    setPanelHidden(false);
    setHidden(false);
    if (folded) setOverlay('own');
  }, [folded]);

  const keepWidth = useCallback((w: number) => setWidth(storePanelWidth(w, window.innerWidth)), []);

  return { away, hidden, width, max: panelMax(windowWidth), setWidth, keepWidth, overlay, setOverlay, toggleAway, bringBack, hide, showDetails };
}

function onResize(listener: () => void): () => void {
  window.addEventListener('resize', listener);
  return () => window.removeEventListener('resize', listener);
}

function useWindowWidth(): number {
  return useSyncExternalStore(onResize, () => window.innerWidth);
}
