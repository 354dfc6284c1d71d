// A message's action menu: a search box over its entries; Up and Down move, Enter runs, Escape closes.
import { useMemo, useState } from 'react';
import { Popover } from '../../core/ui/Popover.tsx';
import { filterActions, type ActionSections } from './actions.ts';
import { besideAnchor } from './place.ts';

interface Props {
  anchor: HTMLElement | null;
  sections: ActionSections;
  footer?: string;
  onClose: () => void;
}

export function ActionMenu({ anchor, sections, footer, onClose }: Props) {
  const [query, setQuery] = useState('');
  const [at, setAt] = useState(0);
  const shown = useMemo(() => filterActions(sections, query), [sections, query]);
  const flat = shown.flat();
  const current = flat.length ? Math.min(at, flat.length - 1) : -1;
  const run = (i: number) => {
    const action = flat[i];
    if (!action) return;
    onClose();
    action.run();
  };
  let index = -1;
  return (
    <Popover label="Message actions" kind="msg-menu" style={besideAnchor(anchor, 260, 320)} onClose={onClose}>
      <input
        className="inp sm msg-menu-find"
        aria-label="Find an action"
        placeholder="Find an action"
        autoFocus
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setAt(0);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            if (flat.length) setAt((current + (e.key === 'ArrowDown' ? 1 : -1) + flat.length) % flat.length);
          } else if (e.key === 'Enter') {
            e.preventDefault();
            run(current);
          }
        }}
      />
      <div role="menu" aria-label="Message actions" className="msg-menu-list">
        {flat.length === 0 && <p className="msg-menu-none">No action matches “{query.trim()}”</p>}
        {shown.map((section, s) => (
          <div key={s} className="msg-menu-section">
            {s > 0 && <div className="menu-sep" role="separator" />}
            {section.map((a) => {
              index += 1;
              const i = index;
              return (
                <button
                  key={a.id}
                  type="button"
                  role="menuitem"
                  title={a.tip}
                  className={`menu-item${a.danger ? ' danger' : ''}${i === current ? ' hot' : ''}`}
                  onMouseEnter={() => setAt(i)}
                  onClick={() => run(i)}
                >
                  <span className="menu-label">{a.label}</span>
                  {a.keyHint && <kbd className="menu-note">{a.keyHint}</kbd>}
                </button>
              );
            })}
          </div>
        ))}
      </div>
      {footer && <p className="msg-menu-foot">{footer}</p>}
    </Popover>
  );
}
