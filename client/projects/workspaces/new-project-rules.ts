// The New project dialog's rules: its three ways, the folder choices, the name that follows the
// folder, the hint under the folder, and the key's tip.
import type { Project } from '../../core/api/types.ts';
import { nameFromFolder, shortHome, suggestKey, swatchFor } from '../shared/project-rules.ts';

export type StartWay = 'folder' | 'talk' | 'empty';

export const WAYS: readonly { way: StartWay; title: string; text: string }[] = [
  { way: 'folder', title: 'From a folder', text: 'A folder your machine shares.' },
  { way: 'talk', title: 'Talk it through', text: 'Starts a draft with your agent.' },
  { way: 'empty', title: 'Empty', text: 'Just a name.' },
];

export const NO_SHARED_FOLDER = 'None of your machines shares a folder yet';
export const KEY_PLACEHOLDER = 'BIL';
export const IDEA_MAX = 4000;
export const NAME_MAX = 80;

export interface SharedMachine {
  id: string;
  name: string;
  shares: readonly string[];
}

export interface FolderChoice {
  /** "<machine id>|<path>" */
  value: string;
  machineId: string;
  folder: string;
  label: string;
  note: string;
}

export function folderChoices(machines: readonly SharedMachine[]): FolderChoice[] {
  return machines.flatMap((m) =>
    m.shares.map((folder) => ({ value: `${m.id}|${folder}`, machineId: m.id, folder, label: m.name, note: shortHome(folder) })),
  );
}

/** The way the dialog opens on: talk when started as "compose", else folder. */
export function firstWay(start: 'compose' | 'new'): StartWay {
  return start === 'compose' ? 'talk' : 'folder';
}

/** The folder way with no shared folder behaves as the empty way. */
export function effectiveWay(way: StartWay, choices: readonly FolderChoice[]): StartWay {
  return way === 'folder' && choices.length === 0 ? 'empty' : way;
}

/** The folder way is disabled once the machines are known and none shares a folder. */
export function folderWayDisabled(machinesKnown: boolean, choices: readonly FolderChoice[]): boolean {
  return machinesKnown && choices.length === 0;
}

/** The name shown: what was typed once the person typed, else what the folder suggests. */
export function shownName(typed: string | null, folder: FolderChoice | null, way: StartWay): string {
  if (typed !== null) return typed;
  return way === 'folder' && folder ? nameFromFolder(folder.folder).slice(0, NAME_MAX) : '';
}

export function folderHint(folder: FolderChoice, projects: readonly Project[]): string {
  const other = projects.find((p) => p.repository?.machine_id === folder.machineId && p.repository?.folder === folder.folder);
  return other ? `Already the folder of ${other.name}. Both can use it.` : 'Its instructions and recent history are read first.';
}

export function keyPlaceholder(name: string): string {
  return suggestKey(name) || KEY_PLACEHOLDER;
}

/** The tip under the key: the first task names once a key is known (typed or suggested). */
export function keyTip(typedKey: string, name: string): string | null {
  const key = typedKey || suggestKey(name);
  return key ? `Tasks will be ${key}-1, ${key}-2` : null;
}

/** The colour of the next project: the swatch at the count of non-personal projects. */
export function newProjectColour(projects: readonly Project[]): string {
  return swatchFor(projects.filter((p) => !p.personal).length);
}

export function drafts(projects: readonly Project[]): Project[] {
  return projects.filter((p) => p.status === 'draft');
}
