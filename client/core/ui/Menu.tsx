import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useLayer } from './use-layer';

export type MenuEntry =
  | {
      kind?: 'item';
      label: string;
      note?: string;
      icon?: ReactNode;
      checked?: boolean;
      danger?: boolean;
      disabled?: boolean;
      /** A checkbox among others: ticking it leaves the menu open, so several can be ticked in one go. */
      stays?: boolean;
      run: () => void;
    }
  | { kind: 'separator' }
  | { kind: 'heading'; label: string };

interface MenuProps {
  anchor: HTMLElement;
  label: string;
  entries: MenuEntry[];
  onClose: () => void;
  side?: 'below' | 'right' | 'above-right';
  header?: ReactNode;
}

// A popup menu at an anchor: arrow keys move, Enter runs, Escape or a press outside closes, focus returns to the anchor.
export function Menu({ anchor, label, entries, onClose, side = 'below', header }: MenuProps) {
  const box = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  useLayer(true);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const r = anchor.getBoundingClientRect();
    const w = el.offsetWidth;
    const h = el.offsetHeight;
    let left = side === 'below' ? r.left : r.right + 6;
    let top = side === 'below' ? r.bottom + 4 : side === 'right' ? r.top : r.bottom - h;
    left = Math.min(Math.max(6, left), window.innerWidth - w - 6);
    top = Math.min(Math.max(6, top), window.innerHeight - h - 6);
    setPos({ left, top });
  }, [anchor, side]);

  // Focus moves in once the menu is placed: a hidden element cannot take focus.
  const placed = pos !== null;
  useEffect(() => {
    if (placed) box.current?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])')?.focus();
  }, [placed]);

  useEffect(() => {
    const press = (e: MouseEvent) => {
      const t = e.target as Node;
      if (!box.current?.contains(t) && !anchor.contains(t)) onClose();
    };
    document.addEventListener('mousedown', press, true);
    return () => {
      document.removeEventListener('mousedown', press, true);
      if (document.activeElement === document.body || box.current?.contains(document.activeElement)) anchor.focus();
    };
  }, [anchor, onClose]);

  const move = (delta: number) => {
    const items = Array.from(box.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])') ?? []);
    if (items.length === 0) return;
    const at = items.indexOf(document.activeElement as HTMLElement);
    items[(at + delta + items.length) % items.length].focus();
  };

  return createPortal(
    <div
      ref={box}
      className="menu"
      role="menu"
      aria-label={label}
      style={pos ? { left: pos.left, top: pos.top } : { visibility: 'hidden' }}
      onKeyDown={(e) => {
        if (e.key === 'ArrowDown') move(1);
        else if (e.key === 'ArrowUp') move(-1);
        else if (e.key === 'Escape' || e.key === 'Tab') onClose();
        else return;
        e.preventDefault();
        e.stopPropagation();
      }}
    >
      {header}
      {entries.map((entry, i) => {
        if (entry.kind === 'separator') return <div key={i} className="menu-sep" role="separator" />;
        if (entry.kind === 'heading') return <div key={i} className="menu-head">{entry.label}</div>;
        return (
          <button
            key={i}
            type="button"
            role={entry.checked === undefined ? 'menuitem' : entry.stays ? 'menuitemcheckbox' : 'menuitemradio'}
            aria-checked={entry.checked}
            aria-disabled={entry.disabled || undefined}
            tabIndex={-1}
            className={`menu-item${entry.danger ? ' danger' : ''}`}
            onClick={() => {
              if (entry.disabled) return;
              if (!entry.stays) onClose();
              entry.run();
            }}
          >
            {entry.icon && <span className="menu-icon">{entry.icon}</span>}
            <span className="menu-label">{entry.label}</span>
            {entry.note && <span className="menu-note">{entry.note}</span>}
            {entry.checked && <span className="menu-check" aria-hidden>✓</span>}
          </button>
        );
      })}
    </div>,
    document.body,
  );
}
