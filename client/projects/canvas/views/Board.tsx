// The board: a surface that pans and zooms, with a frame per task and one for what is not filed yet.
// Cards are picked by a click (Shift, Ctrl or Cmd adds or removes) and filed by dragging them onto a
// frame; the server's answer, not the drag, moves them.
import { Hand, Image, MousePointer2, PenLine, Square, ZoomIn, ZoomOut } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { firstName } from '../../../core/format/people.ts';
import { dropTarget, statePill, type Frame } from '../model/frames.ts';
import type { Reference } from '../model/reference.ts';
import { ReferenceCard } from './ReferenceCard.tsx';

export const ZOOM_MIN = 0.3;
export const ZOOM_MAX = 2;
const clampZoom = (z: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));

interface BoardProps {
  frames: Frame[];
  empty: boolean;
  readerId: string | null;
  picked: ReadonlySet<string>;
  onPick: (r: Reference, add: boolean) => void;
  onLetGo: () => void;
  onFile: (r: Reference, task: number | null) => void;
  onOpenTask: (number: number) => void;
  onOpenReport: (id: string) => void;
  onOpenDecisions: () => void;
}

type Tool = 'pointer' | 'hand';

function dayWord(time: string): string {
  const d = new Date(time);
  if (Number.isNaN(d.getTime())) return '';
  const today = new Date();
  const start = (x: Date) => new Date(x.getFullYear(), x.getMonth(), x.getDate()).getTime();
  const days = Math.round((start(today) - start(d)) / 86_400_000);
  if (days === 0) return 'today';
  if (days === 1) return 'yesterday';
  return d.toLocaleDateString('en-US', { day: 'numeric', month: 'short' }).replace(/^(\w+) (\d+)$/, '$2 $1');
}

const INTERACTIVE = '.cv-card, .cv-frame-head, button, input, textarea, select, a, .cv-row';

export function Board({ frames, empty, readerId, picked, onPick, onLetGo, onFile, onOpenTask, onOpenReport, onOpenDecisions }: BoardProps) {
  const surface = useRef<HTMLDivElement>(null);
  const [tool, setTool] = useState<Tool>('pointer');
  const [view, setView] = useState({ x: 0, y: 0, zoom: 1 });
  const [width, setWidth] = useState(800);
  const [drag, setDrag] = useState<{ ref: Reference; x: number; y: number; over: number | null | undefined } | null>(null);
  const viewRef = useRef(view);
  viewRef.current = view;

  useEffect(() => {
    const el = surface.current;
    if (!el) return;
    const ro = new ResizeObserver(() => setWidth(el.clientWidth));
    ro.observe(el);
    setWidth(el.clientWidth);
    // The wheel pans, and with Ctrl or Cmd zooms around the pointer; the page itself never scrolls.
    const wheel = (e: WheelEvent) => {
      e.preventDefault();
      const v = viewRef.current;
      if (e.ctrlKey || e.metaKey) {
        const box = el.getBoundingClientRect();
        const px = e.clientX - box.left;
        const py = e.clientY - box.top;
        const zoom = clampZoom(v.zoom * Math.exp(-0.01 * e.deltaY));
        const k = zoom / v.zoom;
        setView({ zoom, x: px - (px - v.x) * k, y: py - (py - v.y) * k });
      } else setView({ ...v, x: v.x - e.deltaX, y: v.y - e.deltaY });
    };
    el.addEventListener('wheel', wheel, { passive: false });
    return () => {
      ro.disconnect();
      el.removeEventListener('wheel', wheel);
    };
  }, []);

  const zoomBy = (factor: number) => {
    const el = surface.current;
    const cx = (el?.clientWidth ?? 0) / 2;
    const cy = (el?.clientHeight ?? 0) / 2;
    setView((v) => {
      const zoom = clampZoom(v.zoom * factor);
      const k = zoom / v.zoom;
      return { zoom, x: cx - (cx - v.x) * k, y: cy - (cy - v.y) * k };
    });
  };

  // Pressing on empty board (or anywhere with the hand) and moving more than 3 pixels pans; a press
  // without movement lets go of what is picked.
  const pressSurface = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    const target = e.target as HTMLElement;
    if (tool === 'pointer' && target.closest(INTERACTIVE)) return;
    const start = { x: e.clientX, y: e.clientY, vx: view.x, vy: view.y };
    let moved = false;
    const move = (m: PointerEvent) => {
      const dx = m.clientX - start.x;
      const dy = m.clientY - start.y;
      if (!moved && Math.hypot(dx, dy) <= 3) return;
      moved = true;
      setView((v) => ({ ...v, x: start.vx + dx, y: start.vy + dy }));
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      if (!moved) onLetGo();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const frameUnder = (x: number, y: number): number | null | undefined => {
    for (const el of document.elementsFromPoint(x, y)) {
      const f = (el as HTMLElement).closest?.('[data-frame]') as HTMLElement | null;
      if (f) return f.dataset.frame === 'unfiled' ? null : Number(f.dataset.frame);
    }
    return undefined;
  };

  const pressCard = (r: Reference) => (e: React.PointerEvent) => {
    if (e.button !== 0 || tool !== 'pointer') return;
    e.stopPropagation();
    const start = { x: e.clientX, y: e.clientY };
    const add = e.shiftKey || e.ctrlKey || e.metaKey;
    let dragging = false;
    let over: number | null | undefined;
    const move = (m: PointerEvent) => {
      if (!dragging && Math.hypot(m.clientX - start.x, m.clientY - start.y) <= 3) return;
      dragging = true;
      over = frameUnder(m.clientX, m.clientY);
      setDrag({ ref: r, x: m.clientX, y: m.clientY, over });
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      setDrag(null);
      if (!dragging) return onPick(r, add);
      if (over === undefined) return;
      const target = dropTarget(r, { number: over });
      if (target) onFile(r, target.task);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const worldWidth = Math.max(360, (width - 36) / view.zoom);
  const pct = Math.round(view.zoom * 100);

  return (
    <div className="cv-board">
      <div className="cv-tools" role="toolbar" aria-label="Board tools">
        <button type="button" className={`cv-tool${tool === 'pointer' ? ' on' : ''}`} aria-pressed={tool === 'pointer'} title="Pick, and drag onto a task to file" aria-label="Pick, and drag onto a task to file" onClick={() => setTool('pointer')}>
          <MousePointer2 size={15} />
        </button>
        <button type="button" className={`cv-tool${tool === 'hand' ? ' on' : ''}`} aria-pressed={tool === 'hand'} title="Move the board" aria-label="Move the board" onClick={() => setTool('hand')}>
          <Hand size={15} />
        </button>
        <button type="button" className="cv-tool" disabled title="Drawing a frame is not built yet. Each task has its own" aria-label="Drawing a frame is not built yet. Each task has its own">
          <Square size={15} />
        </button>
        <button type="button" className="cv-tool" disabled title="Writing and drawing on the Canvas are not built yet" aria-label="Writing and drawing on the Canvas are not built yet">
          <PenLine size={15} />
        </button>
        <button type="button" className="cv-tool" disabled title="Adding a picture is not built yet" aria-label="Adding a picture is not built yet">
          <Image size={15} />
        </button>
      </div>
      <div className="cv-zoom" role="group" aria-label="Zoom">
        <button type="button" className="cv-tool" aria-label="Zoom out" title="Zoom out" disabled={view.zoom <= ZOOM_MIN + 1e-9} onClick={() => zoomBy(1 / 1.2)}>
          <ZoomOut size={15} />
        </button>
        <button type="button" className="cv-pct" title="Back to 100% and the start" onClick={() => setView({ x: 0, y: 0, zoom: 1 })}>
          {pct}%
        </button>
        <button type="button" className="cv-tool" aria-label="Zoom in" title="Zoom in" disabled={view.zoom >= ZOOM_MAX - 1e-9} onClick={() => zoomBy(1.2)}>
          <ZoomIn size={15} />
        </button>
      </div>
      <div
        ref={surface}
        className={`cv-surface${tool === 'hand' ? ' hand' : ''}${drag ? ' dragging' : ''}`}
        onPointerDown={pressSurface}
        onScroll={(e) => {
          // Scrolling (a focused card brought into view) becomes panning.
          const el = e.currentTarget;
          if (el.scrollTop || el.scrollLeft) {
            const { scrollTop, scrollLeft } = el;
            el.scrollTop = 0;
            el.scrollLeft = 0;
            setView((v) => ({ ...v, x: v.x - scrollLeft, y: v.y - scrollTop }));
          }
        }}
      >
        <div className="cv-world" style={{ width: worldWidth, transform: `translate(${view.x}px, ${view.y}px) scale(${view.zoom})` }}>
          {empty ? (
            <section className="cv-frame empty" style={{ width: 420 }}>
              <h3>Nothing on this Canvas yet</h3>
              <p>
                Add a reference from a link, or send pages, posts and videos from the Dovrel Dore browser extension. File them under a task and they gather in its frame, next to its reports and decisions.
              </p>
            </section>
          ) : (
            frames.map((f) => {
              const id = f.number === null ? 'unfiled' : String(f.number);
              const lit = drag !== null && drag.over !== undefined && (drag.over === null ? f.number === null : drag.over === f.number);
              const pill = statePill(f.state);
              return (
                <section key={id} className={`cv-frame${lit ? ' lit' : ''}`} data-frame={id} style={{ width: f.width }} aria-label={f.number === null ? 'Not filed yet' : `${f.key} ${f.title}`}>
                  {f.number === null ? (
                    <div className="cv-frame-head plain">
                      <span className="cv-frame-title">Not filed yet</span>
                      <span className="cv-count">{f.refs.length}</span>
                      <span className="cv-hint">drag onto a task to file it</span>
                    </div>
                  ) : (
                    <button type="button" className="cv-frame-head" onClick={() => onOpenTask(f.number!)}>
                      <span className="cv-key">{f.key}</span>
                      <span className="cv-frame-title">{f.title}</span>
                      {pill.text && <span className={`pill sm ${pill.tone || 'plain'}`}>{pill.text}</span>}
                    </button>
                  )}
                  <div className="cv-frame-body">
                    {f.refs.map((r) => (
                      <ReferenceCard key={r.id} r={r} readerId={readerId} picked={picked.has(r.id)} onPointerDown={pressCard(r)} onActivate={(add) => onPick(r, add)} />
                    ))}
                    {f.reports.map((rep) => (
                      <button key={rep.id} type="button" className="cv-doc report" onClick={() => onOpenReport(rep.id)}>
                        <span className="cv-doc-kind">report · {rep.author?.id === readerId ? 'you' : firstName(rep.author?.display_name ?? '') || 'someone'}</span>
                        <span className="cv-doc-title">{rep.title}</span>
                      </button>
                    ))}
                    {f.decisions.map((d) => (
                      <button key={d.id} type="button" className="cv-doc decision" onClick={onOpenDecisions}>
                        <span className="cv-doc-kind">decision · {dayWord(d.created_at)}</span>
                        <span className="cv-doc-title">{d.text}</span>
                      </button>
                    ))}
                  </div>
                </section>
              );
            })
          )}
        </div>
      </div>
      {drag && (
        <div className="cv-ghost" style={{ left: drag.x + 8, top: drag.y + 8 }} aria-hidden="true">
          {drag.ref.title || drag.ref.url}
        </div>
      )}
    </div>
  );
}
