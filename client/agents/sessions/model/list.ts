// The Sessions page pipeline: view, filter, search, order and grouping, and the header count.
import type { SessionDisplay } from '../../../core/prefs/local-choices.ts';
import { defaultSessionDisplay, mergeSessionDisplay } from '../../../core/prefs/local-choices.ts';
import { filterBucket, STATE_GROUPS, stateGroups, type FilterBucket, type StateGroup, type Tone } from './states.ts';
import {
  itemAgent,
  itemMachineName,
  itemOwner,
  itemState,
  itemTimes,
  itemTitle,
  type SessionListItem,
} from './types.ts';

export type SessionView = 'all' | 'mine' | 'shared' | 'bots' | 'browser';

export const SESSION_VIEWS: readonly { value: SessionView; label: string }[] = [
  { value: 'all', label: 'All sessions' },
  { value: 'mine', label: 'Mine' },
  { value: 'shared', label: 'Shared with me' },
  { value: 'bots', label: 'Bots' },
  { value: 'browser', label: 'From the browser' },
];

export function inView(item: SessionListItem, view: SessionView, meId: string | null): boolean {
  const mine = itemOwner(item).id === meId;
  switch (view) {
    case 'all':
      return true;
    case 'mine':
      return mine;
    case 'shared':
      return item.visibility === 'open' && !mine;
    case 'bots':
      return item.visibility === 'open' && item.session.bot !== null && item.session.bot !== undefined;
    case 'browser':
      return item.visibility === 'open' && !!item.session.asked_from;
  }
}

/** The sidebar counts: all items; my open sessions; open sessions minus mine; bots; browser. */
export function viewCounts(items: readonly SessionListItem[], meId: string | null): Record<SessionView, number> {
  const open = items.filter((i) => i.visibility === 'open');
  const mine = open.filter((i) => itemOwner(i).id === meId).length;
  return {
    all: items.length,
    mine,
    shared: open.length - mine,
    bots: open.filter((i) => inView(i, 'bots', meId)).length,
    browser: open.filter((i) => inView(i, 'browser', meId)).length,
  };
}

export interface SessionFilter {
  buckets: FilterBucket[];
  machines: string[];
  agents: string[];
}

export const emptyFilter = (): SessionFilter => ({ buckets: [], machines: [], agents: [] });

export const isFiltering = (filter: SessionFilter): boolean =>
  filter.buckets.length > 0 || filter.machines.length > 0 || filter.agents.length > 0;

/** An item passes when it matches one chosen value of every non-empty category. */
export function passesFilter(item: SessionListItem, filter: SessionFilter): boolean {
  if (filter.buckets.length > 0 && !filter.buckets.includes(filterBucket(itemState(item)))) return false;
  if (filter.machines.length > 0) {
    const machine = itemMachineName(item);
    if (machine === null || !filter.machines.includes(machine)) return false;
  }
  if (filter.agents.length > 0 && !filter.agents.includes(itemAgent(item).agent)) return false;
  return true;
}

/** Title or task key, case-insensitively; placeholders never pass a non-blank query. */
export function passesSearch(item: SessionListItem, query: string): boolean {
  const q = query.trim().toLowerCase();
  if (q === '') return true;
  if (item.visibility !== 'open') return false;
  const { title, task } = item.session;
  return title.toLowerCase().includes(q) || (task?.key ?? '').toLowerCase().includes(q);
}

export type SessionOrder = 'changed' | 'started' | 'name';

/** Choosing an order sets its direction: Name goes A first, the others newest first. */
export function chooseOrder(display: SessionDisplay, order: SessionOrder): SessionDisplay {
  return { ...display, order, ascending: order === 'name' };
}

const collator = new Intl.Collator('en-US', { sensitivity: 'base', numeric: true });

function orderKey(item: SessionListItem, order: string): number | string {
  if (order === 'name') return itemTitle(item);
  const times = itemTimes(item);
  const at = Date.parse(order === 'started' ? times.created_at : times.updated_at);
  return Number.isNaN(at) ? 0 : at;
}

export function orderItems(items: readonly SessionListItem[], order: string, ascending: boolean): SessionListItem[] {
  const keyed = items.map((item, index) => ({ item, index, key: orderKey(item, order) }));
  keyed.sort((a, b) => {
    const c = typeof a.key === 'string' ? collator.compare(a.key, b.key as string) : a.key - (b.key as number);
    return (ascending ? c : -c) || a.index - b.index;
  });
  return keyed.map((k) => k.item);
}

export interface SessionGroup {
  key: string;
  label: string;
  dot: Tone | null;
  items: SessionListItem[];
}

export function groupItems(items: readonly SessionListItem[], group: string, meId: string | null): SessionGroup[] {
  if (group === 'state') {
    const groups = new Map<StateGroup, SessionListItem[]>();
    for (const item of items) {
      const reported = item.visibility === 'open' && item.session.reported;
      for (const key of stateGroups(itemState(item), reported)) {
        const list = groups.get(key) ?? [];
        list.push(item);
        groups.set(key, list);
      }
    }
    return STATE_GROUPS.filter((g) => groups.has(g.key)).map((g) => ({ key: g.key, label: g.label, dot: g.dot, items: groups.get(g.key) ?? [] }));
  }
  if (group === 'machine' || group === 'person') {
    const groups = new Map<string, SessionGroup>();
    for (const item of items) {
      let key: string;
      let label: string;
      if (group === 'machine') {
        const name = item.visibility === 'open' ? (item.session.machine?.name ?? null) : item.machine;
        key = name ?? '';
        label = name ?? 'No machine';
      } else {
        const owner = itemOwner(item);
        key = owner.id;
        label = owner.id === meId ? 'You' : owner.display_name;
      }
      let entry = groups.get(key);
      if (!entry) {
        entry = { key, label, dot: null, items: [] };
        groups.set(key, entry);
      }
      entry.items.push(item);
    }
    return [...groups.values()];
  }
  return [{ key: 'all', label: '', dot: null, items: [...items] }];
}

export interface ListInput {
  items: readonly SessionListItem[];
  view: SessionView;
  filter: SessionFilter;
  query: string;
  display: SessionDisplay;
  meId: string | null;
}

export interface ListResult {
  groups: SessionGroup[];
  /** Items in the view. */
  total: number;
  /** Items left after the filter and search. */
  shown: number;
  /** "<total>", or "<shown> of <total>" while the filter or search hides some. */
  count: string;
}

export function sessionList(input: ListInput): ListResult {
  const inTheView = input.items.filter((i) => inView(i, input.view, input.meId));
  const left = inTheView.filter((i) => passesFilter(i, input.filter) && passesSearch(i, input.query));
  const ordered = orderItems(left, input.display.order, input.display.ascending);
  const total = inTheView.length;
  const shown = left.length;
  return {
    groups: groupItems(ordered, input.display.group, input.meId),
    total,
    shown,
    count: shown < total ? `${shown} of ${total}` : String(total),
  };
}

/** The values the filter menu offers: machine names and agent ids found in the list. */
export function filterChoices(items: readonly SessionListItem[]): { machines: string[]; agents: string[] } {
  const machines = new Set<string>();
  const agents = new Set<string>();
  for (const item of items) {
    const machine = itemMachineName(item);
    if (machine !== null) machines.add(machine);
    agents.add(itemAgent(item).agent);
  }
  return { machines: [...machines], agents: [...agents] };
}

export const ORDER_DIRECTION_LABEL = (ascending: boolean): string => (ascending ? 'Oldest or A first' : 'Newest or Z first');

/** Reads the display kept in session storage, merged over the defaults. */
export function parseSessionDisplay(raw: string | null): SessionDisplay {
  if (raw === null || raw === '') return defaultSessionDisplay();
  try {
    return mergeSessionDisplay(JSON.parse(raw));
  } catch {
    return defaultSessionDisplay();
  }
}

/** "Reset" is enabled only when the display differs from the defaults. */
export function isDefaultDisplay(display: SessionDisplay): boolean {
  return JSON.stringify(mergeSessionDisplay(display)) === JSON.stringify(defaultSessionDisplay());
}

/** The CSS grid columns of the list; hidden columns drop out. */
export function listColumns(display: SessionDisplay, view: SessionView): string {
  const columns = ['minmax(0, 1fr)'];
  if (display.show.who) columns.push('150px');
  if (display.show.machine) columns.push('150px');
  if (view === 'mine') columns.push('230px');
  else {
    if (display.show.opens) columns.push('124px');
    columns.push('150px');
  }
  if (display.show.changed) columns.push('70px');
  return columns.join(' ');
}

/** The "Display" menu's words. */
export const DISPLAY_TEXTS = {
  groupBy: [
    { value: 'none', label: 'None' },
    { value: 'state', label: 'State' },
    { value: 'machine', label: 'Machine' },
    { value: 'person', label: 'Person' },
  ],
  orderBy: [
    { value: 'changed', label: 'Changed' },
    { value: 'started', label: 'Started' },
    { value: 'name', label: 'Name' },
  ],
  chips: [
    { value: 'who', label: 'Who' },
    { value: 'machine', label: 'Machine' },
    { value: 'opens', label: 'Who can open it' },
    { value: 'changed', label: 'Changed' },
  ],
  showOnEachRow: 'Show on each row',
  kept: 'Kept in this window',
  reset: 'Reset',
} as const;

/** The Sessions page's fixed texts. */
export const LIST_TEXTS = {
  loading: 'Loading the sessions',
  emptyTitle: 'No sessions in this project yet',
  emptyWithMachine: 'A session is your agent working on its own branch, on a machine you pick.',
  emptyWithoutMachine: 'Sessions run on a machine with the Dovrel Dore runner.',
  newSession: 'New session',
  addMachine: 'Add a machine',
  noMatch: 'No sessions match.',
  privateNote: 'A private session shows here so the team knows the work exists. Its report lands in the project when it is posted.',
  noChecklist: 'no checklist',
} as const;
