// The panel's remembered state: put away per view kind, hidden, width; and the overlay while folded.
import { useCallback, useEffect, useState } from 'react';
import { panelAway, panelHidden, panelWidth, setPanelAway, setPanelHidden, storePanelWidth } from '../prefs/local-choices.ts';
import type { PanelViewKind } from '../prefs/keys.ts';

export type Overlay = 'closed' | 'own' | 'agent';

export function usePanelState(kind: PanelViewKind, folded: boolean) {
  const [away, setAway] = useState(() => panelAway(kind));
  const [hidden, setHidden] = useState(panelHidden);
  const [width, setWidth] = useState(() => panelWidth(window.innerWidth));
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

  return { away, hidden, width, setWidth, keepWidth, overlay, setOverlay, toggleAway, bringBack, hide, showDetails };
}
