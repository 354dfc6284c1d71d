// The filter menu: kinds and projects with their card counts, a search over them, Clear.
import { useState } from 'react';
import { Popover } from '../../../core/ui/Popover.tsx';
import { besideAnchor } from '../../messages/place.ts';
import type { InboxKind, ProjectRef } from '../model/items.ts';
import { menuRows, NO_FILTER, toggled, type InboxFilter, type MenuRow } from '../model/view.ts';

interface Props {
  anchor: HTMLElement | null;
  cards: readonly { kind: InboxKind; project: ProjectRef | null }[];
  offered: readonly ProjectRef[];
  filter: InboxFilter;
  onChange: (filter: InboxFilter) => void;
  onClose: () => void;
}

export function FilterMenu({ anchor, cards, offered, filter, onChange, onClose }: Props) {
  const [search, setSearch] = useState('');
  const rows = menuRows(cards, offered, filter, search);
  const row = (part: 'kind' | 'project', r: MenuRow) => (
    <label key={r.id} className="ibx-menu-row">
      <input type="checkbox" checked={r.on} onChange={(e) => onChange(toggled(filter, part, r.id, e.target.checked))} />
      <span className="ibx-menu-label">
        {r.label}
        {r.note && <span className="muted"> {r.note}</span>}
      </span>
      <span className="muted">{r.count}</span>
    </label>
  );
  return (
    <Popover label="Filter the inbox" kind="ibx-menu" style={besideAnchor(anchor, 280, 420)} onClose={onClose}>
      <input className="ibx-menu-search" placeholder="Find a kind or a project" aria-label="Find a kind or a project" value={search} autoFocus onChange={(e) => setSearch(e.target.value)} />
      <div className="ibx-menu-body">
        {rows.kinds.length > 0 && (
          <div role="group" aria-label="Kind">
            <div className="ibx-menu-head">Kind</div>
            {rows.kinds.map((r) => row('kind', r))}
          </div>
        )}
        {rows.projects.length > 0 && (
          <div role="group" aria-label="Project">
            <div className="ibx-menu-head">Project</div>
            {rows.projects.map((r) => row('project', r))}
          </div>
        )}
        {rows.kinds.length === 0 && rows.projects.length === 0 && <p className="muted ibx-menu-none">Nothing matches</p>}
      </div>
      <div className="ibx-menu-foot">
        <span className="muted">Kept for you</span>
        <button type="button" className="btn sm ghost" onClick={() => onChange(NO_FILTER)}>
          Clear
        </button>
      </div>
    </Popover>
  );
}
