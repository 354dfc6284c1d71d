// The Changes tab: the branch's files, the patch cut into one piece per file, the file shown first.
import type { BranchChanges } from '../../fold/types.ts';

export const NO_CHANGES = 'No changes on the branch yet';
export const NO_LINES = 'No lines to show for this file';

/** The patch cut at every "diff --git " line, each piece filed under the path after " b/". */
export function splitPatch(patch: string | null): Map<string, string> {
  const pieces = new Map<string, string>();
  if (!patch) return pieces;
  const lines = patch.split('\n');
  let path: string | null = null;
  let piece: string[] = [];
  const file = () => {
    if (path !== null) pieces.set(path, piece.join('\n'));
  };
  for (const line of lines) {
    if (line.startsWith('diff --git ')) {
      file();
      const at = line.indexOf(' b/');
      path = at >= 0 ? line.slice(at + 3) : line.slice('diff --git '.length);
      piece = [line];
    } else if (path !== null) {
      piece.push(line);
    }
  }
  file();
  return pieces;
}

/** The file with the most added plus removed lines; the earlier one on a tie. */
export function firstFile(changes: BranchChanges | null): string | null {
  let best: { path: string; lines: number } | null = null;
  for (const f of changes?.files ?? []) {
    const lines = f.added + f.removed;
    if (!best || lines > best.lines) best = { path: f.path, lines };
  }
  return best?.path ?? null;
}

export const addedText = (n: number) => `+${n}`;
export const removedText = (n: number) => `\u2212${n}`;

export interface PatchRow {
  sign: '+' | '-' | ' ' | '@';
  text: string;
}

/** The rows of one file's piece from its first hunk on; the header lines are left out. */
export function patchRows(piece: string): PatchRow[] {
  const rows: PatchRow[] = [];
  let inHunk = false;
  for (const line of piece.split('\n')) {
    if (line.startsWith('@@')) {
      inHunk = true;
      rows.push({ sign: '@', text: line });
    } else if (inHunk) {
      if (line.startsWith('+')) rows.push({ sign: '+', text: line.slice(1) });
      else if (line.startsWith('-')) rows.push({ sign: '-', text: line.slice(1) });
      else if (line.startsWith(' ')) rows.push({ sign: ' ', text: line.slice(1) });
    }
  }
  return rows;
}
