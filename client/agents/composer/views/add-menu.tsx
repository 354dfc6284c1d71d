// "Find what to add" in the composer and "Attach" on the new-session page, with the clipboard
// picture reader they share.
import { useState } from 'react';
import { Popover } from '../../../core/ui/Popover.tsx';

export const NO_PICTURE = 'There is no picture on the clipboard.';

/** The clipboard's first picture as a file, or the words for why there is none. */
export async function clipboardPicture(mac: boolean): Promise<File | string> {
  const unreadable = `The clipboard could not be read. Press ${mac ? 'Cmd' : 'Ctrl'}+V in the box instead.`;
  if (!navigator.clipboard?.read) return unreadable;
  try {
    for (const item of await navigator.clipboard.read()) {
      const type = item.types.find((t) => t.startsWith('image/'));
      if (type) {
        const blob = await item.getType(type);
        return new File([blob], '', { type });
      }
    }
    return NO_PICTURE;
  } catch {
    return unreadable;
  }
}

export interface AddRow {
  key: string;
  label: string;
  note?: string;
  disabled?: boolean;
  run: () => void;
}

export interface AddSection {
  heading?: string;
  rows: AddRow[];
}

/** A searchable menu above (or below) a button; Enter runs the first row that matches. */
export function AddMenu({ at, label, search, sections, foot, below, onClose }: { at: DOMRect; label: string; search: string; sections: AddSection[]; foot?: string; below?: boolean; onClose: () => void }) {
  const [query, setQuery] = useState('');
  const q = query.trim().toLowerCase();
  const shown = sections
    .map((s) => ({ ...s, rows: s.rows.filter((r) => q === '' || `${r.label} ${r.note ?? ''}`.toLowerCase().includes(q)) }))
    .filter((s) => s.rows.length > 0);
  const first = shown.flatMap((s) => s.rows).find((r) => !r.disabled);
  const run = (row: AddRow) => {
    if (row.disabled) return;
    onClose();
    row.run();
  };
  const place = below ? { top: at.bottom + 6 } : { bottom: window.innerHeight - at.top + 6 };
  return (
    <Popover kind="settings-menu" label={label} style={{ ...place, left: Math.max(8, Math.min(at.left, window.innerWidth - 320)) }} onClose={onClose}>
      <input
        className="inp sm"
        autoFocus
        placeholder={search}
        aria-label={search}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && first) {
            e.preventDefault();
            run(first);
          }
        }}
      />
      {shown.length === 0 && <p className="box-pop-note">Nothing to add matches {`\u201c${query.trim()}\u201d`}</p>}
      {shown.map((s, i) => (
        <div key={s.heading ?? i} className={i > 0 ? 'settings-sub' : ''}>
          {s.heading && <div className="menu-head">{s.heading}</div>}
          {s.rows.map((r) => (
            <button key={r.key} type="button" className="menu-item" role="menuitem" aria-disabled={r.disabled || undefined} disabled={r.disabled} onClick={() => run(r)}>
              <span className="menu-label">{r.label}</span>
              {r.note && <span className="menu-note">{r.note}</span>}
            </button>
          ))}
        </div>
      ))}
      {foot && <p className="pop-foot">{foot}</p>}
    </Popover>
  );
}
