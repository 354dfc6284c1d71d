import type { CSSProperties, ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useLayer } from './use-layer';

interface PopoverProps {
  /** The popover's name for assistive technology. */
  label: string;
  /** Classes after "pop", e.g. "settings-menu". */
  kind: string;
  /** Where it stands beside the button that opened it. */
  style: CSSProperties;
  onClose: () => void;
  /** False while something opened from it (a dialog) takes Escape for itself. */
  escapes?: boolean;
  /** Takes the focus itself, for popovers with nothing to type in. */
  focusSelf?: boolean;
  children: ReactNode;
}

// A small box over the page beside its button: a press outside it or Escape closes it.
export function Popover({ label, kind, style, onClose, escapes = true, focusSelf = false, children }: PopoverProps) {
  useLayer(true);
  return createPortal(
    <div className="pop-back" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div
        className={`pop ${kind}`}
        role="dialog"
        aria-label={label}
        tabIndex={focusSelf ? -1 : undefined}
        ref={focusSelf ? (el) => el?.focus() : undefined}
        style={style}
        onKeyDown={(e) => {
          if (e.key === 'Escape' && escapes) {
            e.stopPropagation();
            onClose();
          }
        }}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
