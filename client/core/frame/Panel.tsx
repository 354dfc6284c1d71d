// The right-hand panel: the view's details or the user's agent, with its width grip.
import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { Segmented } from '../ui/Segmented.tsx';
import { ScreenBoundary } from './ScreenFailure.tsx';
import { gripKey, PANEL_DEFAULT, PANEL_MIN } from './panel-rules.ts';
import type { PanelDetails } from './frame-context.ts';

export type PanelSide = 'own' | 'agent';

interface PanelProps {
  details: PanelDetails | null;
  side: PanelSide;
  onSide: (side: PanelSide) => void;
  width: number;
  max: number;
  onWidth: (width: number) => void;
  onKeepWidth: (width: number) => void;
  onHide: () => void;
  placeTitle: string;
}

export function Panel({ details, side, onSide, width, max, onWidth, onKeepWidth, onHide, placeTitle }: PanelProps) {
  const drag = useRef<{ startX: number; startWidth: number; last: number } | null>(null);
  const label = details?.label ?? 'Details';
  const options = [
    { value: 'own' as const, label },
    { value: 'agent' as const, label: 'Your agent' },
  ];
  if (details?.agentFirst) options.reverse();

  const clamp = (w: number) => Math.round(Math.max(PANEL_MIN, Math.min(w, max)));
  const onDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    drag.current = { startX: e.clientX, startWidth: width, last: width };
  };
  const onMove = (e: PointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    d.last = clamp(d.startWidth + (d.startX - e.clientX));
    onWidth(d.last);
  };
  const onEnd = () => {
    const d = drag.current;
    drag.current = null;
    if (d) onKeepWidth(d.last);
  };
  const onKey = (e: KeyboardEvent) => {
    const next = gripKey(e.key, e.shiftKey, width, max);
    if (next === null) return;
    e.preventDefault();
    onKeepWidth(next);
  };

  return (
    <aside className="insp" aria-label={side === 'agent' ? 'Your agent' : label}>
      <div
        className="grip"
        role="separator"
        aria-orientation="vertical"
        aria-label="Panel width"
        aria-valuemin={PANEL_MIN}
        aria-valuemax={max}
        aria-valuenow={width}
        tabIndex={0}
        onPointerDown={onDown}
        onPointerMove={onMove}
        onPointerUp={onEnd}
        onPointerCancel={onEnd}
        onDoubleClick={() => onKeepWidth(PANEL_DEFAULT)}
        onKeyDown={onKey}
      />
      <div className="insp-head">
        <Segmented label="Panel" size="sm" options={options} value={side} onChange={onSide} />
      </div>
      <div className="insp-body">
        {/* A panel that fails keeps to itself: the screen beside it and the frame go on. */}
        <ScreenBoundary key={side} resetKey={details}>
          {side === 'agent' ? (
            <div className="place-blank">
              <h2 className="place-title">Your agent</h2>
            </div>
          ) : (
            details?.content ?? (
              <div className="place-blank">
                <h2 className="place-title">{details?.title ?? placeTitle}</h2>
                <button type="button" className="btn sm ghost" onClick={onHide}>
                  Hide the panel
                </button>
              </div>
            )
          )}
        </ScreenBoundary>
      </div>
    </aside>
  );
}
