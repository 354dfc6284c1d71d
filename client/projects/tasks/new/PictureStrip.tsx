// The pictures written in the description, each with its width choices: half the editor, the full
// editor, or dragged between 120 pixels and the editor's width; or taken out.
import { useEffect, useRef, useState } from 'react';
import { Trash2 } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { clampPictureWidth, type PictureRef } from './pictures.ts';

interface Props {
  projectId: string;
  pictures: readonly PictureRef[];
  editorWidth: number;
  onWidth(fileId: string, width: number | null): void;
  onDelete(fileId: string): void;
}

function Thumb({ projectId, fileId, name }: { projectId: string; fileId: string; name: string }) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    let made: string | null = null;
    let live = true;
    api.taskFile(projectId, fileId).then(
      (blob) => {
        if (!live) return;
        made = URL.createObjectURL(blob);
        setSrc(made);
      },
      () => undefined,
    );
    return () => {
      live = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [projectId, fileId]);
  return src ? <img src={src} alt={name} /> : <span className="tn-thumb-wait" aria-hidden />;
}

export function PictureStrip({ projectId, pictures, editorWidth, onWidth, onDelete }: Props) {
  const [selected, setSelected] = useState<string | null>(null);
  const drag = useRef<{ id: string; x: number; from: number } | null>(null);
  const seen = new Set<string>();
  const unique = pictures.filter((p) => !seen.has(p.id) && seen.add(p.id));
  if (unique.length === 0) return null;
  const half = Math.round(editorWidth / 2);
  const full = Math.round(editorWidth);
  return (
    <div className="tn-pictures">
      {unique.map((p) => {
        const width = p.width ?? editorWidth;
        const on = selected === p.id;
        return (
          <figure key={p.id} className={`tn-picture${on ? ' on' : ''}`} onClick={() => setSelected(p.id)}>
            <div className="tn-thumb" style={{ width: Math.max(48, Math.round((width / Math.max(editorWidth, 1)) * 160)) }}>
              <Thumb projectId={projectId} fileId={p.id} name={p.name} />
              <span
                className="tn-edge"
                role="slider"
                tabIndex={0}
                aria-label={`Width of ${p.name}`}
                aria-valuemin={120}
                aria-valuemax={Math.max(120, Math.round(editorWidth))}
                aria-valuenow={Math.round(width)}
                onKeyDown={(e) => {
                  const step = e.key === 'ArrowRight' ? 20 : e.key === 'ArrowLeft' ? -20 : 0;
                  if (step === 0) return;
                  e.preventDefault();
                  onWidth(p.id, clampPictureWidth(width + step, editorWidth));
                }}
                onPointerDown={(e) => {
                  e.stopPropagation();
                  (e.target as HTMLElement).setPointerCapture?.(e.pointerId);
                  drag.current = { id: p.id, x: e.clientX, from: width };
                  setSelected(p.id);
                }}
                onPointerMove={(e) => {
                  const d = drag.current;
                  if (!d) return;
                  // The thumbnail is drawn at 160 pixels for the full width.
                  const scale = Math.max(editorWidth, 1) / 160;
                  onWidth(d.id, clampPictureWidth(d.from + (e.clientX - d.x) * scale, editorWidth));
                }}
                onPointerUp={() => {
                  drag.current = null;
                }}
              />
            </div>
            <figcaption>
              <span className="tn-pic-name">{on ? `${p.name}. Drag the edge to size it.` : p.name}</span>
              <span className="tn-pic-acts">
                <button type="button" className={`btn sm ghost${p.width === half ? ' on' : ''}`} onClick={() => onWidth(p.id, half)}>
                  Half the width
                </button>
                <button type="button" className={`btn sm ghost${p.width === full ? ' on' : ''}`} onClick={() => onWidth(p.id, full)}>
                  Full width
                </button>
                <button type="button" className="icon-btn" aria-label="Delete the picture" data-tip="Delete the picture" onClick={() => onDelete(p.id)}>
                  <Trash2 size={14} aria-hidden />
                </button>
              </span>
            </figcaption>
          </figure>
        );
      })}
    </div>
  );
}
