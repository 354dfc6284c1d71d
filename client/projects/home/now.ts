// The "Now" block of a project's Home: its tabs with their counts and the rows of the chosen one,
// ordered and cut by the session model's home rules.
import { homeEmptyText, homeRows, homeTabItems, type HomeTab, type SessionListItem } from '../../agents/sessions/model/index.ts';

export const NOW_TABS: readonly { value: HomeTab; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'mine', label: 'Mine' },
  { value: 'bots', label: 'Bots' },
];

export const NOW_LOADING = 'Loading what runs';

export interface NowBlock {
  tabs: { value: HomeTab; label: string; count: number }[];
  rows: SessionListItem[];
  /** Shown instead of rows when the tab holds none. */
  empty: string | null;
}

export function nowBlock(items: readonly SessionListItem[], tab: HomeTab, meId: string | null, project: string): NowBlock {
  const rows = homeRows(items, tab, meId);
  return {
    tabs: NOW_TABS.map((t) => ({ ...t, count: homeTabItems(items, t.value, meId).length })),
    rows,
    empty: rows.length === 0 ? homeEmptyText(tab, project) : null,
  };
}
