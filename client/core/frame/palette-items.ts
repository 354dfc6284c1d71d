// The find palette's list: server results, local projects and people, then commands, each with its
// address or action, the matching part of its name, and the group it shows under.
import type { FindResult, Person, Project } from '../api/types.ts';
import { routes } from '../routes/builders.ts';
import { type ProjectTab } from '../routes/route.ts';

export type PaletteGroup = 'Tasks' | 'Sessions' | 'Projects' | 'People' | 'Bots' | 'Canvas' | 'Start' | 'Go to' | 'You' | 'Commands';

export interface PaletteItem {
  id: string;
  group: PaletteGroup;
  label: string;
  note?: string;
  kbd?: string;
  /** [start, end) of the matching part of the label. */
  mark?: [number, number];
  address?: string;
  command?: CommandId;
}

export type CommandId =
  | 'new-task' | 'new-session' | 'new-project' | 'inbox' | 'discuss' | 'tasks' | 'history' | 'all-projects'
  | 'invite' | 'look' | 'settings' | 'panel' | 'new-task-titled' | 'search-discuss';

/** One entry of the workspace's member list. */
export interface Member {
  user: Person;
  role: string;
  [field: string]: unknown;
}

export interface PaletteContext {
  slug: string;
  userId: string;
  projects: readonly Project[];
  members: readonly Member[];
  /** The current project's key, or null outside one. */
  projectKey: string | null;
  inboxCount: number;
  mayInvite: boolean;
  shownLook: 'dusk' | 'frost';
  /** The panel exists here; `panelShown` tells which way the toggle goes. */
  panelExists: boolean;
  panelShown: boolean;
}

export function filterText(query: string): string {
  return query.trim().toLowerCase();
}

function markOf(label: string, text: string): [number, number] | undefined {
  if (!text) return undefined;
  const at = label.toLowerCase().indexOf(text);
  return at < 0 ? undefined : [at, at + text.length];
}

type Row = Record<string, unknown>;
const str = (row: Row, name: string): string => (typeof row[name] === 'string' ? (row[name] as string) : '');

function resultItems(result: FindResult, text: string, ctx: PaletteContext): PaletteItem[] {
  const key = (row: Row) => str(row, 'project_key') || ctx.projectKey || '';
  const list = (rows: unknown[], group: PaletteGroup, tab: ProjectTab, label: (r: Row) => string, item: (r: Row) => string, note?: (r: Row) => string) =>
    (rows as Row[]).filter((r) => typeof r === 'object' && r !== null).map((r, i): PaletteItem => {
      const name = label(r);
      return {
        id: `${group}-${item(r) || i}-${key(r)}`,
        group,
        label: name,
        note: note?.(r),
        mark: markOf(name, text),
        address: key(r) && item(r) ? routes.view(ctx.slug, key(r), tab, item(r)) : undefined,
      };
    });
  return [
    ...list(result.tasks ?? [], 'Tasks', 'tasks', (r) => str(r, 'title'), (r) => String(r.number ?? ''), (r) => str(r, 'name')),
    ...list(result.sessions ?? [], 'Sessions', 'sessions', (r) => str(r, 'title') || str(r, 'name'), (r) => str(r, 'id')),
    ...list(result.bots ?? [], 'Bots', 'bots', (r) => str(r, 'name'), (r) => str(r, 'id')),
    ...list(result.references ?? [], 'Canvas', 'canvas', (r) => str(r, 'title') || str(r, 'name'), (r) => str(r, 'id')),
  ];
}

function projectItems(text: string, ctx: PaletteContext): PaletteItem[] {
  return ctx.projects
    .filter((p) => p.status !== 'draft' && (p.name.toLowerCase().includes(text) || p.key.toLowerCase().includes(text)))
    .map((p) => ({
      id: `project-${p.id}`,
      group: 'Projects' as const,
      label: p.name + (p.status === 'archived' ? ' · archived' : ''),
      note: p.key,
      mark: markOf(p.name, text),
      address: routes.project(ctx.slug, p.key),
    }));
}

function peopleItems(text: string, ctx: PaletteContext): PaletteItem[] {
  return ctx.members
    .filter((m) => m.user && m.user.id !== ctx.userId && (m.user.display_name ?? '').toLowerCase().includes(text))
    .map((m) => ({
      id: `person-${m.user.id}`,
      group: 'People' as const,
      label: m.user.display_name,
      note: (m.role === 'admin' ? 'admin · ' : '') + 'direct message',
      mark: markOf(m.user.display_name, text),
      address: ctx.projectKey ? routes.person(ctx.slug, ctx.projectKey, m.user.id) : undefined,
    }));
}

function commandItems(query: string, text: string, ctx: PaletteContext, haveResults: boolean): PaletteItem[] {
  const withQuery = text !== '';
  const group = (plain: PaletteGroup): PaletteGroup => (withQuery ? 'Commands' : plain);
  const p = ctx.projectKey;
  const all: (PaletteItem | false)[] = [
    { id: 'c-new-task', group: group('Start'), label: 'New task', kbd: 'C', command: 'new-task' },
    { id: 'c-new-session', group: group('Start'), label: 'New session', command: 'new-session' },
    { id: 'c-new-project', group: group('Start'), label: 'New project', command: 'new-project' },
    { id: 'c-inbox', group: group('Go to'), label: 'Inbox', note: `${ctx.inboxCount} waiting on you`, kbd: 'G I', command: 'inbox' },
    { id: 'c-discuss', group: group('Go to'), label: 'Discuss', kbd: 'G D', command: 'discuss' },
    { id: 'c-tasks', group: group('Go to'), label: 'Tasks', kbd: 'G T', command: 'tasks' },
    { id: 'c-history', group: group('Go to'), label: 'History', kbd: 'G H', command: 'history' },
    withQuery && { id: 'c-all', group: 'Commands', label: 'All projects', command: 'all-projects' },
    ctx.mayInvite && { id: 'c-invite', group: group('You'), label: 'Invite people', command: 'invite' },
    { id: 'c-look', group: group('You'), label: ctx.shownLook === 'dusk' ? 'Switch to Frost' : 'Switch to Dusk', command: 'look' },
    { id: 'c-settings', group: group('You'), label: 'Settings', command: 'settings' },
    withQuery && ctx.panelExists && {
      id: 'c-panel',
      group: 'Commands',
      label: ctx.panelShown ? 'Hide your agent’s panel' : 'Show your agent’s panel',
      command: 'panel',
    },
  ];
  const kept = all.filter((c): c is PaletteItem => c !== false && (c.label.toLowerCase().includes(text) || (c.note ?? '').toLowerCase().includes(text)));
  if (withQuery && p) {
    const typed = query.trim();
    kept.push({ id: 'c-new-titled', group: 'Commands', label: `New task “${typed}”`, command: 'new-task-titled' });
    if (haveResults) kept.push({ id: 'c-search-discuss', group: 'Commands', label: `Search Discuss for “${typed}”`, command: 'search-discuss' });
  }
  return kept.map((c) => ({ ...c, mark: markOf(c.label, text) }));
}

const ORDER: PaletteGroup[] = ['Tasks', 'Sessions', 'Projects', 'People', 'Bots', 'Canvas'];

/** Every item, in order: found things by group, then commands. `result` is null until the server answered. */
export function paletteItems(query: string, result: FindResult | null, ctx: PaletteContext): PaletteItem[] {
  const text = filterText(query);
  if (text === '') return commandItems(query, text, ctx, false);
  const found = [...(result ? resultItems(result, text, ctx) : []), ...projectItems(text, ctx), ...peopleItems(text, ctx)];
  found.sort((a, b) => ORDER.indexOf(a.group) - ORDER.indexOf(b.group));
  return [...found, ...commandItems(query, text, ctx, result !== null)];
}

/** Arrow keys move with wrap-around. */
export function moveSelection(at: number, delta: number, count: number): number {
  if (count === 0) return 0;
  return (((at + delta) % count) + count) % count;
}

/** When to ask the server: at once while nothing is shown, else after a short pause. */
export function findDelay(showingResults: boolean): number {
  return showingResults ? 120 : 0;
}
