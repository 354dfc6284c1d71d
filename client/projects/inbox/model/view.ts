// What the inbox page shows of its cards: the tab, the project it is narrowed to, the filter and the
// search; the counts, the filter menu's rows, the filter bar and the summary line.
import { counted } from '../../../core/format/index.ts';
import { counts, INBOX_KINDS, waitsOnYou, type InboxCard, type InboxKind, type ProjectRef } from './items.ts';
import { cardTitle, matches, searchText } from './texts.ts';

export type InboxTab = 'all' | 'blocked_on_you' | 'mentions' | 'done';

export const TABS: readonly { id: InboxTab; label: string }[] = [
  { id: 'all', label: 'Everything' },
  { id: 'blocked_on_you', label: 'Waiting on you' },
  { id: 'mentions', label: 'Mentions' },
  { id: 'done', label: 'Done' },
];

export const KINDS: Record<InboxKind, { label: string; short: string; note?: string }> = {
  approvals: { label: 'Approvals', short: 'approvals' },
  secrets: { label: 'Prod secrets', short: 'Prod secrets' },
  questions: { label: 'Questions', short: 'questions' },
  mentions: { label: 'Mentions', short: 'mentions' },
  ready: { label: 'Ready for you', short: 'ready for you' },
  record: { label: 'The record', short: 'the record', note: 'memory' },
};

export interface InboxFilter {
  hidden_kinds: string[];
  hidden_projects: string[];
}

export const NO_FILTER: InboxFilter = { hidden_kinds: [], hidden_projects: [] };

/** The cards of one project when the page is narrowed to its key. */
export function narrowed<T extends { project: ProjectRef | null }>(cards: readonly T[], projectKey: string | null): T[] {
  return projectKey === null ? [...cards] : cards.filter((c) => c.project?.key === projectKey);
}

export function tabCounts(cards: readonly InboxCard[]): Record<Exclude<InboxTab, 'done'>, number> {
  return {
    all: cards.filter(counts).length,
    blocked_on_you: cards.filter(waitsOnYou).length,
    mentions: cards.filter((c) => c.type === 'mention' && c.mention.state === 'new').length,
  };
}

export function onTab(card: InboxCard, tab: InboxTab): boolean {
  if (tab === 'blocked_on_you') return waitsOnYou(card);
  if (tab === 'mentions') return card.type === 'mention';
  return tab === 'all';
}

export const isHidden = (card: { kind: InboxKind; project: ProjectRef | null }, filter: InboxFilter): boolean =>
  filter.hidden_kinds.includes(card.kind) || (card.project !== null && filter.hidden_projects.includes(card.project.id));

/** Parts of the filter in use: hidden kinds count one, hidden projects one. */
export function filterParts(filter: InboxFilter, offered: readonly ProjectRef[]): number {
  const projects = filter.hidden_projects.some((id) => offered.some((p) => p.id === id));
  return (filter.hidden_kinds.length > 0 ? 1 : 0) + (projects ? 1 : 0);
}

export const filterButton = (parts: number) => ({ text: parts > 0 ? `Filter ${parts}` : 'Filter', label: parts > 0 ? `Filter, ${parts} on` : 'Filter' });

export interface MenuRow {
  id: string;
  label: string;
  note?: string;
  count: number;
  on: boolean;
}

/** The filter menu: a row per kind and per offered project with its number of current cards, narrowed by the menu's search. */
export function menuRows(cards: readonly { kind: InboxKind; project: ProjectRef | null }[], offered: readonly ProjectRef[], filter: InboxFilter, search: string) {
  const kinds: MenuRow[] = INBOX_KINDS.map((k) => ({
    id: k,
    label: KINDS[k].label,
    note: KINDS[k].note,
    count: cards.filter((c) => c.kind === k).length,
    on: !filter.hidden_kinds.includes(k),
  }));
  const projects: MenuRow[] = offered.map((p) => ({
    id: p.id,
    label: p.name,
    count: cards.filter((c) => c.project?.id === p.id).length,
    on: !filter.hidden_projects.includes(p.id),
  }));
  const keep = (r: MenuRow) => matches(`${r.label} ${r.note ?? ''}`, search);
  return { kinds: kinds.filter(keep), projects: projects.filter(keep) };
}

/** The filter with one kind or project turned on or off; kinds keep their order. */
export function toggled(filter: InboxFilter, part: 'kind' | 'project', id: string, on: boolean): InboxFilter {
  if (part === 'kind') {
    const hidden = new Set(filter.hidden_kinds);
    if (on) hidden.delete(id);
    else hidden.add(id);
    return { ...filter, hidden_kinds: INBOX_KINDS.filter((k) => hidden.has(k)) };
  }
  const rest = filter.hidden_projects.filter((p) => p !== id);
  return { ...filter, hidden_projects: on ? rest : [...rest, id] };
}

const capital = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

/** The bar shown while a filter is in use. */
export function filterBar(filter: InboxFilter, offered: readonly ProjectRef[], hiddenTitles: readonly string[]) {
  const shownKinds = INBOX_KINDS.filter((k) => !filter.hidden_kinds.includes(k));
  const shownProjects = offered.filter((p) => !filter.hidden_projects.includes(p.id));
  const n = hiddenTitles.length;
  const named = hiddenTitles.slice(0, 3).join(', ');
  return {
    kinds: shownKinds.length === 0 ? 'No kinds' : capital(shownKinds.map((k) => KINDS[k].short).join(', ')),
    kindsFiltered: filter.hidden_kinds.length > 0,
    projects: shownProjects.length === 0 ? 'No projects' : shownProjects.map((p) => p.name).join(', '),
    projectsFiltered: shownProjects.length < offered.length,
    hidden: n === 0 ? null : `${n} hidden: ${named}${n > 3 ? ` and ${n - 3} more` : ''}`,
  };
}

export interface Shown {
  /** The cards drawn, in order. */
  cards: InboxCard[];
  /** Cards of the tab the filter hides, by title. */
  hiddenTitles: string[];
  /** The header's count: "<shown> of <total>" while filtered, else the total. */
  headerCount: string;
}

export function shownCards(all: readonly InboxCard[], tab: InboxTab, filter: InboxFilter, search: string, meId: string, filtered: boolean): Shown {
  const inTab = all.filter((c) => onTab(c, tab) && matches(searchText(c), search));
  const cards = inTab.filter((c) => !isHidden(c, filter));
  const total = all.filter(counts).length;
  const shown = all.filter((c) => counts(c) && !isHidden(c, filter)).length;
  return {
    cards,
    hiddenTitles: inTab.filter((c) => isHidden(c, filter)).map((c) => cardTitle(c, meId)),
    headerCount: filtered ? `${shown} of ${total}` : String(total),
  };
}

const EDIT_WORDS = /^(edit|write|delete|create|move|rename)\b/i;

/** The summary line's parts, each "<n> <word>", for the categories above zero. */
export function summary(cards: readonly InboxCard[]): string[] {
  const n = (t: InboxCard['type']) => cards.filter((c) => c.type === t).length;
  const permissions = cards.filter((c) => c.type === 'permission');
  const edits = permissions.filter((c) => c.type === 'permission' && EDIT_WORDS.test(c.item.title.trim())).length;
  const parts: [number, string][] = [
    [n('secret'), 'Prod secret'],
    [n('pull'), 'pull request'],
    [edits, 'edit'],
    [permissions.length - edits, 'command'],
    [n('blocked'), 'question'],
    [n('memory'), 'memory review'],
    [n('mention'), 'mention'],
  ];
  const out = parts.filter(([count]) => count > 0).map(([count, word]) => counted(count, word));
  const ready = n('ready');
  if (ready > 0) out.push(`${counted(ready, 'task')} ready for you`);
  return out;
}

/** The words shown when no card shows. */
export function emptyText(input: { tab: InboxTab; search: string; nothingAtAll: boolean; hiddenByFilter: boolean; workspace: string; doneLoaded: boolean }): { title: string; text?: string } {
  const { tab, search } = input;
  if (tab === 'mentions') return { title: search ? `No mention matches “${search}”.` : 'Nothing mentions you right now.' };
  if (tab === 'done' && !input.doneLoaded) return { title: 'Loading' };
  if (tab !== 'done' && input.nothingAtAll && !search) {
    return {
      title: 'Nothing is waiting on you',
      text: `Agents asking before they run a command, questions blocked on you, memory to review and tasks for you that are ready to claim show up here, from every project in ${input.workspace}.`,
    };
  }
  if (search) return { title: `Nothing here matches “${search}”.` };
  if (input.hiddenByFilter) return { title: 'The filter hides everything here.' };
  if (tab === 'done') return { title: 'Nothing has left your inbox yet.' };
  return { title: 'Nothing here right now.' };
}
