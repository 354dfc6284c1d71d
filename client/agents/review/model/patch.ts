// A branch's unified diff, file by file: status, counts, hunks with their headings and numbered
// lines, and each file's own part of the patch for the diff view.

export type FileStatus = 'a' | 'd' | 'm';

export interface PatchLine {
  kind: 'add' | 'del' | 'same';
  text: string;
  /** Old-side number for removed and unchanged lines. */
  oldNo: number | null;
  /** New-side number for added and unchanged lines. */
  newNo: number | null;
}

export interface Hunk {
  oldStart: number;
  newStart: number;
  heading: string;
  lines: PatchLine[];
}

export interface ChangedFile {
  path: string;
  status: FileStatus;
  added: number;
  removed: number;
  hunks: Hunk[];
  /** The file's part of the patch, from its "diff --git" line. */
  patch: string;
}

export const STATUS_LETTER: Record<FileStatus, string> = { a: 'A', d: 'D', m: 'M' };

const HUNK = /^@@ -(\d+)(?:,\d+)? \+(\d+)(?:,\d+)? @@ ?(.*)$/;

/** "<text>, line <N>" or "line <N>": N is the new start, else the old start, else 1. */
export function hunkHeading(oldStart: number, newStart: number, text: string): string {
  const n = newStart || oldStart || 1;
  const trimmed = text.trim();
  return trimmed ? `${trimmed}, line ${n}` : `line ${n}`;
}

export function parsePatch(patch: string): ChangedFile[] {
  const files: ChangedFile[] = [];
  const all = patch.split('\n');
  let file: ChangedFile | null = null;
  let hunk: Hunk | null = null;
  let from = 0;
  let oldNo = 0;
  let newNo = 0;
  const close = (end: number) => {
    if (!file) return;
    const last = file.hunks[file.hunks.length - 1];
    // An empty unchanged line ending the file's last hunk is the patch's own line break.
    const tail = last?.lines[last.lines.length - 1];
    if (tail && tail.kind === 'same' && tail.text === '' && all[end - 1] === '') last.lines.pop();
    file.patch = all.slice(from, end).join('\n').replace(/\n*$/, '\n');
    files.push(file);
  };
  for (let i = 0; i < all.length; i++) {
    const line = all[i];
    if (line.startsWith('diff --git ')) {
      close(i);
      const at = line.indexOf(' b/');
      file = { path: at >= 0 ? line.slice(at + 3) : line.slice(11), status: 'm', added: 0, removed: 0, hunks: [], patch: '' };
      hunk = null;
      from = i;
      continue;
    }
    if (!file) continue;
    const head = HUNK.exec(line);
    if (head) {
      const oldStart = Number(head[1]);
      const newStart = Number(head[2]);
      hunk = { oldStart, newStart, heading: hunkHeading(oldStart, newStart, head[3] ?? ''), lines: [] };
      file.hunks.push(hunk);
      oldNo = oldStart;
      newNo = newStart;
      continue;
    }
    if (!hunk) {
      if (line.startsWith('new file mode')) file.status = 'a';
      else if (line.startsWith('deleted file mode')) file.status = 'd';
      continue;
    }
    if (line.startsWith('\\')) continue;
    if (line.startsWith('+')) {
      hunk.lines.push({ kind: 'add', text: line.slice(1), oldNo: null, newNo: newNo++ });
      file.added++;
    } else if (line.startsWith('-')) {
      hunk.lines.push({ kind: 'del', text: line.slice(1), oldNo: oldNo++, newNo: null });
      file.removed++;
    } else if (line.startsWith(' ') || line === '') {
      if (line === '' && hunk.lines.length === 0) continue;
      hunk.lines.push({ kind: 'same', text: line.slice(1), oldNo: oldNo++, newNo: newNo++ });
    }
  }
  close(all.length);
  return files;
}

/** The new-side lines of a file, by number. */
export function newSide(file: ChangedFile): Map<number, string> {
  const lines = new Map<number, string>();
  for (const h of file.hunks) for (const l of h.lines) if (l.newNo !== null) lines.set(l.newNo, l.text);
  return lines;
}

export function totals(files: readonly ChangedFile[]): { added: number; removed: number } {
  let added = 0;
  let removed = 0;
  for (const f of files) {
    added += f.added;
    removed += f.removed;
  }
  return { added, removed };
}
