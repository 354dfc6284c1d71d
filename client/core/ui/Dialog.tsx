import { useEffect, useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { focusableIn, trapTab } from './focus';
import { useLayer } from './use-layer';

interface DialogProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  size?: 'sm' | 'md' | 'lg';
  description?: string;
}

// A modal dialog: focus moves in and stays in, Escape or a press on the backdrop closes it, focus returns after.
export function Dialog({ title, onClose, children, footer, size = 'md', description }: DialogProps) {
  const box = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const descId = useId();
  useLayer(true);

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const el = box.current;
    if (el) {
      const auto = el.querySelector<HTMLElement>('[autofocus], [data-autofocus]');
      (auto ?? focusableIn(el).find((n) => !n.classList.contains('dlg-x')) ?? el).focus();
    }
    return () => before?.focus?.();
  }, []);

  return createPortal(
    <div
      className="dlg-back"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        ref={box}
        className={`dlg ${size}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={description ? descId : undefined}
        tabIndex={-1}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            onClose();
          } else if (box.current) trapTab(e, box.current);
        }}
      >
        <header className="dlg-head">
          <h2 id={titleId}>{title}</h2>
          <button type="button" className="icon-btn dlg-x" aria-label="Close" onClick={onClose}>
            <X size={16} aria-hidden />
          </button>
        </header>
        {description && (
          <p id={descId} className="dlg-desc">
            {description}
          </p>
        )}
        <div className="dlg-body">{children}</div>
        {footer && <footer className="dlg-foot">{footer}</footer>}
      </div>
    </div>,
    document.body,
  );
}
