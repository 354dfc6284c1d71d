// What the rows of session lists show: open and placeholder rows, the Changed column, checklist
// progress, the home page's "Now" rows and the private session panel.
import { counted, firstName, relativeTime } from '../../../core/format/index.ts';
import { agentName } from './agents.ts';
import { audienceList } from './audience.ts';
import { isActive, isLive, isWorking, rowText, stateLabel, stateListTone, type Tone } from './states.ts';
import type { PrivateListItem, SessionListItem, SessionRecord } from './types.ts';
import { itemState, itemTimes } from './types.ts';

const shortWeekday = new Intl.DateTimeFormat('en-US', { weekday: 'short' });
const dayShortMonth = new Intl.DateTimeFormat('en-US', { day: 'numeric', month: 'short' });

/** Whole minutes since the last change: "now", "<N> min", "<N> h", the short weekday, else day and month. */
export function changedText(updatedAt: string, now: number): string {
  const at = Date.parse(updatedAt);
  if (Number.isNaN(at)) return '';
  const minutes = Math.floor((now - at) / 60000);
  if (minutes < 1) return 'now';
  if (minutes < 60) return `${minutes} min`;
  if (minutes < 1440) return `${Math.floor(minutes / 60)} h`;
  if (minutes < 8640) return shortWeekday.format(at);
  return dayShortMonth.format(at);
}

export interface OpenRow {
  title: string;
  /** The task key, or "Bot run" for a bot session. */
  tag: string | null;
  agent: string;
  ownerName: string;
  where: string;
  whereTip: string;
  opens: string;
  stateText: string;
  tone: Tone;
  changed: string;
}

export function openRow(session: SessionRecord, meId: string | null, now: number): OpenRow {
  const machine = session.machine?.name;
  const on = machine ? `On ${machine}` : 'On a removed machine';
  return {
    title: session.title,
    tag: session.bot ? 'Bot run' : (session.task?.key ?? null),
    agent: agentName(session.agent, session.agent_name),
    ownerName: firstName(session.owner.display_name),
    where: session.folder ? session.branch : 'words only',
    whereTip: session.folder ? on : `${machine ? `On ${machine}` : 'On a removed machine'}. It changes no files.`,
    opens: audienceList(session, meId),
    stateText: rowText(session, meId, now),
    tone: stateListTone(session.state),
    changed: changedText(session.updated_at, now),
  };
}

export interface PlaceholderRow {
  title: string;
  tag: string | null;
  agent: string;
  ownerName: string;
  where: string;
  opens: 'Private';
  stateText: string;
  tone: Tone;
  changed: string;
}

export function placeholderRow(item: PrivateListItem, now: number): PlaceholderRow {
  const name = firstName(item.owner.display_name);
  return {
    title: `${name} ${isLive(item.state) ? 'has' : 'had'} a private session`,
    tag: item.task?.key ?? null,
    agent: agentName(item.agent, item.agent_name),
    ownerName: name,
    where: item.machine ?? 'Their machine',
    opens: 'Private',
    stateText: rowText({ state: item.state, owner: item.owner, created_at: item.created_at }, null, now),
    tone: stateListTone(item.state),
    changed: changedText(item.updated_at, now),
  };
}

export interface ChecklistPips {
  /** One per entry: done, current, or to do. */
  pips: ('done' | 'now' | 'todo')[];
  count: string;
  label: string;
}

/** Checklist progress of a session; null when it keeps no checklist ("no checklist"). */
export function checklistProgress(session: Pick<SessionRecord, 'checklist' | 'state' | 'reported' | 'owner'>, meId: string | null): ChecklistPips | null {
  const list = session.checklist;
  if (!list || list.total <= 0) return null;
  const done = Math.min(Math.max(0, list.done), list.total);
  const pips: ChecklistPips['pips'] = [];
  for (let i = 0; i < list.total; i++) pips.push(i < done ? 'done' : i === done && isWorking(session.state) ? 'now' : 'todo');
  let label: string;
  if (session.state === 'waiting_on_you') label = `Waiting on ${session.owner.id === meId ? 'you' : firstName(session.owner.display_name)}`;
  else if (session.reported) label = 'Report posted';
  else if (session.state === 'failed') label = 'Failed';
  else if (session.state === 'ended') label = 'Ended';
  else if (done === list.total) label = 'Done';
  else label = list.now ?? '';
  return { pips, count: `${done}/${list.total}`, label };
}

export type HomeTab = 'all' | 'mine' | 'bots';

/** 0 for active, 1 for idle and offline, 2 otherwise. */
export function homeRank(state: string): number {
  if (isActive(state)) return 0;
  if (state === 'idle' || state === 'machine_offline') return 1;
  return 2;
}

export function homeTabItems(items: readonly SessionListItem[], tab: HomeTab, meId: string | null): SessionListItem[] {
  if (tab === 'mine') return items.filter((i) => (i.visibility === 'open' ? i.session.owner.id : i.owner.id) === meId);
  if (tab === 'bots') return items.filter((i) => i.visibility === 'open' && !!i.session.bot);
  return [...items];
}

/** The home rows: by rank, then newest change first, at most 12. */
export function homeRows(items: readonly SessionListItem[], tab: HomeTab, meId: string | null): SessionListItem[] {
  return homeTabItems(items, tab, meId)
    .map((item, index) => ({ item, index, rank: homeRank(itemState(item)), at: Date.parse(itemTimes(item).updated_at) || 0 }))
    .sort((a, b) => a.rank - b.rank || b.at - a.at || a.index - b.index)
    .slice(0, 12)
    .map((r) => r.item);
}

/** The age of a home row: since start for active or idle sessions, else the relative time of the last change. */
export function homeAge(item: SessionListItem, now: number): string {
  const state = itemState(item);
  const times = itemTimes(item);
  if (isActive(state) || state === 'idle') {
    const minutes = Math.max(0, Math.floor((now - Date.parse(times.created_at)) / 60000));
    if (minutes < 60) return `${minutes} min`;
    if (minutes < 1440) return `${Math.floor(minutes / 60)} h ${minutes % 60} min`;
    return `${Math.floor(minutes / 1440)} d`;
  }
  return relativeTime(times.updated_at, now);
}

/** The progress text of a home row without a checklist. */
export function homeStepsText(item: SessionListItem): string {
  if (item.visibility === 'private') return 'Private until its report';
  const { steps, state } = item.session;
  if (state === 'ended' && !steps) return 'Finished';
  return counted(steps ?? 0, 'step');
}

export function homeTitle(item: SessionListItem): string {
  return item.visibility === 'open' ? item.session.title : `${firstName(item.owner.display_name)}'s private session`;
}

export function homeEmptyText(tab: HomeTab, project: string): string {
  if (tab === 'mine') return 'You have no sessions here yet.';
  if (tab === 'bots') return 'No bot has run here yet.';
  return `No sessions in ${project} yet. Ask your agent on the right, or start a new session.`;
}

/** The placeholder the private panel shows: the selected one, else the first live one. */
export function panelPlaceholder(items: readonly SessionListItem[], selectedId: string | null): PrivateListItem | null {
  const placeholders = items.filter((i): i is PrivateListItem => i.visibility === 'private');
  return placeholders.find((p) => p.id === selectedId) ?? placeholders.find((p) => isLive(p.state)) ?? null;
}

/** Time since start for the private panel: "<N> min", "<H> h <M> min", "<D> d". */
function sinceStart(createdAt: string, now: number): string {
  const minutes = Math.max(0, Math.floor((now - Date.parse(createdAt)) / 60000));
  if (minutes < 60) return `${minutes} min`;
  if (minutes < 1440) return `${Math.floor(minutes / 60)} h ${minutes % 60} min`;
  return `${Math.floor(minutes / 1440)} d`;
}

export interface PrivatePanel {
  heading: string;
  line: string;
  note: string;
  ask: string;
  message: string;
}

export function privatePanel(item: PrivateListItem, now: number): PrivatePanel {
  const name = firstName(item.owner.display_name);
  const state = stateLabel(item.state).toLowerCase();
  return {
    heading: 'This session is private',
    line: isLive(item.state)
      ? `${name} with ${agentName(item.agent, item.agent_name)}, ${state} for ${sinceStart(item.created_at, now)}`
      : `${state} ${relativeTime(item.updated_at, now)}`,
    note: `${name} has not shared it. Only ${name} and the people ${name} picks can open it.`,
    ask: `Ask ${name} to share it`,
    message: `Message ${name}`,
  };
}

export const PRIVATE_TASK_NOTE = 'The task belongs to the project, so its name is yours to see. The session\u2019s own name is not.';
