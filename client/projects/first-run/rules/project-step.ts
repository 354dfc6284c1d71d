// The project step: folder choices and what Create sends.
import { nameFromFolder, shortHome } from '../../shared/project-rules.ts';
import type { RunMachine } from './pick.ts';

export const PROJECT_LEAD = 'A project is one product or codebase. Pick how to begin; you can add the rest later.';
export const GUEST_TEXT = 'A guest cannot start a project. Ask an admin to add you to one.';
export const MOVE_ON_SHARE = 'To share another, run dovrel machine share <folder> on the machine; it shows here.';

export type Way = 'folder' | 'talk' | 'empty';

export interface FolderChoice {
  value: string;
  machineId: string;
  folder: string;
  label: string;
  note: string;
  recommended: boolean;
}

/** One choice per shared folder of the reader's machines. */
export function folderChoices(
  mine: readonly RunMachine[],
  projects: readonly { name: string; repository: { machine_id: string; folder: string } | null }[],
): FolderChoice[] {
  const several = mine.filter((m) => m.shares.length > 0).length > 1;
  const list: FolderChoice[] = [];
  for (const m of mine) {
    for (const folder of m.shares) {
      const user = projects.find((p) => p.repository?.machine_id === m.id && p.repository.folder === folder);
      const notes = [user ? `already ${user.name}` : 'git repository'];
      if (several) notes.unshift(`on ${m.name}`);
      list.push({ value: `${m.id}|${folder}`, machineId: m.id, folder, label: shortHome(folder), note: notes.join(' · '), recommended: false });
    }
  }
  const first = list[0];
  if (first && list.length > 1 && !first.note.includes('already ')) first.recommended = true;
  return list;
}

export const nameForFolder = (folder: string): string => nameFromFolder(folder, 'every');

export const noFolderText = (machine: string | null): string => `No folder on ${machine ?? 'your machine'} is shared yet. `;

export const createLabel = (name: string): string => (name.trim() ? `Create ${name.trim()}` : 'Create project');
