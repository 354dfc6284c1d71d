// A long file's changes cut into pieces of a few hundred lines, each a patch of its own, so the
// page draws (and highlights) only the pieces in view. Each piece is a valid hunk with its own
// header; a piece never starts with a line that only continues a change above it.
import type { ChangedFile, PatchLine } from './patch.ts';

export interface Piece {
  /** The piece as a patch of one file with one hunk. */
  patch: string;
  /** The new-side lines it shows: [first, last], or null when it only removes lines. */
  newRange: [number, number] | null;
}

export const PIECE_LINES = 200;

function hunkOf(lines: PatchLine[]): string {
  const oldLines = lines.filter((l) => l.oldNo !== null);
  const newLines = lines.filter((l) => l.newNo !== null);
  // A side without lines starts one before where it would be, as git writes it.
  const oldStart = oldLines.length ? oldLines[0].oldNo! : Math.max(0, (lines.find((l) => l.newNo !== null)?.newNo ?? 1) - 1);
  const newStart = newLines.length ? newLines[0].newNo! : Math.max(0, (lines.find((l) => l.oldNo !== null)?.oldNo ?? 1) - 1);
  const body = lines.map((l) => (l.kind === 'add' ? '+' : l.kind === 'del' ? '-' : ' ') + l.text);
  return [`@@ -${oldStart},${oldLines.length} +${newStart},${newLines.length} @@`, ...body].join('\n');
}

/** The file's head lines (from "diff --git" up to the first hunk). */
function headOf(file: ChangedFile): string {
  const at = file.patch.indexOf('\n@@ ');
  return at < 0 ? file.patch.replace(/\n$/, '') : file.patch.slice(0, at);
}

export function pieces(file: ChangedFile, size = PIECE_LINES): Piece[] {
  const total = file.hunks.reduce((n, h) => n + h.lines.length, 0);
  if (total <= size) {
    const lines = file.hunks.flatMap((h) => h.lines.filter((l) => l.newNo !== null).map((l) => l.newNo!));
    return [{ patch: file.patch, newRange: lines.length ? [lines[0], lines[lines.length - 1]] : null }];
  }
  const head = headOf(file);
  const out: Piece[] = [];
  for (const hunk of file.hunks) {
    for (let from = 0; from < hunk.lines.length; from += size) {
      const lines = hunk.lines.slice(from, from + size);
      const news = lines.filter((l) => l.newNo !== null);
      out.push({
        patch: `${head}\n${hunkOf(lines)}\n`,
        newRange: news.length ? [news[0].newNo!, news[news.length - 1].newNo!] : null,
      });
    }
  }
  return out;
}
