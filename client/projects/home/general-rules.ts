// Project settings, General: who may change what, the texts of each section, the colour and status
// choices, and the dialog that closes a project to the people added.
import type { Project } from '../../core/api/types.ts';
import { counted } from '../../core/format/words.ts';
import { PROJECT_SWATCHES, statusOf, type WorkingStatus } from '../shared/project-rules.ts';

export const GENERAL_TEXTS = {
  nameAndKey: 'Name and key',
  nameAndKeyNote: 'The key starts every task\u2019s name. It changes only while there are no tasks.',
  goal: 'Goal',
  goalNote: 'Given to every agent with the instructions. One or two sentences.',
  goalPlaceholder: 'What this project is for',
  colour: 'Colour',
  colourNote: 'On the project\u2019s tile, in the rail and the switcher.',
  status: 'Status',
  statusNote: 'Paused stops its bots. Completed keeps everything readable.',
  whoCanOpen: 'Who can open it',
  whoNote: 'Closing it names who loses it first.',
  personalWho: 'Only you',
  personalNote: 'A personal project is only yours.',
  onlyAdded: 'Only the people added',
  nameSaved: 'The name is saved',
  goalSaved: 'The goal is saved',
  colourSaved: 'The colour is saved',
  refused: 'That did not save. Try again.',
  archive: 'Archive the project',
  unarchive: 'Take it out of the archive',
  invite: 'Invite people',
  dialogTitle: 'Only the people added?',
  dialogNote: 'You can open it to everyone again later.',
  dialogConfirm: 'Change who can open it',
  addInstead: 'Add instead',
} as const;

export const NAME_MAX = 80;
export const GOAL_MAX = 280;

export interface Editing {
  may: boolean;
  /** Said beside the sections when they cannot be changed. */
  why: string | null;
  /** The archived banner, when archived. */
  banner: string | null;
}

export function editing(project: Pick<Project, 'name' | 'status' | 'personal'>, mayManage: boolean): Editing {
  const archived = statusOf(project.status) === 'archived';
  const allowed = project.personal || mayManage;
  const may = allowed && !archived;
  const why = may ? null : archived ? 'read only while archived' : `admins of ${project.name} change these`;
  const banner = archived ? `${project.name} is archived, so it is read only.${allowed ? ' Set it back to In progress to change it.' : ''}` : null;
  return { may, why, banner };
}

export function keyLockHint(key: string, tasks: number): string | null {
  return tasks > 0 ? `${key} has ${counted(tasks, 'task')}, so the key is fixed.` : null;
}

export const keySaved = (key: string): string => `Task names now start with ${key}`;

/** The seven swatches, or the current colour followed by the first six when it is none of them. */
export function colourChoices(current: string): string[] {
  const known = PROJECT_SWATCHES.some((s) => s.toLowerCase() === current.trim().toLowerCase());
  return known || current.trim() === '' ? [...PROJECT_SWATCHES] : [current, ...PROJECT_SWATCHES.slice(0, 6)];
}

export const sameColour = (a: string, b: string): boolean => a.trim().toLowerCase() === b.trim().toLowerCase();

/** The status choice lists the first three working statuses, and Archived only while archived. */
export function generalStatuses(status: string): WorkingStatus[] {
  const three: WorkingStatus[] = ['in_progress', 'paused', 'completed'];
  return statusOf(status) === 'archived' ? [...three, 'archived'] : three;
}

export const openToAllText = (workspace: string): string => `Everyone in ${workspace}`;

export function canOpenTodayText(people: number): string {
  return `${people === 1 ? '1 person' : `${people} people`} can open it today.`;
}

export function addedText(added: number): string {
  return added === 1 ? '1 person is added.' : `${added} people are added.`;
}

export const openedToast = (workspace: string, project: string): string => `Everyone in ${workspace} can open ${project}`;
export const closedToast = (project: string): string => `Only the people added can open ${project}`;

/** "a", "a and b", "a, b and c". */
export function joinAnd(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? '';
  return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

/** One person of the project as the closing dialog reads them. */
export interface ClosingPerson {
  id: string;
  display_name: string;
  email: string;
  project_role: string | null;
  workspace_role: string;
  holds: readonly { key: string }[];
  sessions: number | null;
}

export interface ClosingLoser {
  id: string;
  name: string;
  email: string;
  what: string;
}

export interface ClosingDialog {
  /** Nobody loses it: save at once. */
  atOnce: boolean;
  keeps: string;
  loses: string;
  losers: ClosingLoser[];
}

/** What a person loses sight of: the tasks they claimed, else their sessions here, else nothing. */
export function loserWhat(person: Pick<ClosingPerson, 'holds' | 'sessions'>): string {
  const keys = person.holds.map((h) => h.key);
  if (keys.length > 0) return `Claimed ${joinAnd(keys)}, which ${keys.length === 1 ? 'stays' : 'stay'} claimed`;
  const n = person.sessions ?? 0;
  if (n > 0) return `${counted(n, 'session')} here ${n === 1 ? 'keeps' : 'keep'} running, closed to them`;
  return 'No sessions here';
}

/**
 * Who keeps a project once it opens only to the people added (those with a project role, and
 * workspace admins) and who loses it (the members who are in it only through the workspace).
 */
export function closingDialog(project: string, workspace: string, people: readonly ClosingPerson[]): ClosingDialog {
  const kept = people.filter((p) => p.project_role !== null).map((p) => p.display_name);
  const losing = people.filter((p) => p.project_role === null && p.workspace_role !== 'admin' && p.workspace_role !== 'guest');
  const n = losing.length;
  return {
    atOnce: n === 0,
    keeps: `${project} would open to ${kept.length > 0 ? joinAnd(kept) : 'nobody'}, and to workspace admins.`,
    loses: n === 0 ? 'Nobody loses it now' : `${n === 1 ? '1 person' : `${n} people`} in ${workspace} ${n === 1 ? 'loses' : 'lose'} it`,
    losers: losing.map((p) => ({ id: p.id, name: p.display_name, email: p.email, what: loserWhat(p) })),
  };
}

export const statusToast = (project: string, word: string): string => `${project} is ${word.toLowerCase()}`;
