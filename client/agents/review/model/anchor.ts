// Where a thread sits once the file has changed under it. A comment keeps the text of the lines it
// was written on; if those lines are still where they were, it stays; if the same run of lines is
// found elsewhere (the nearest copy wins), it moves with them; otherwise it is listed under the file.

export interface Anchored {
  line: number;
  start_line: number;
}

export function anchorOf(
  comment: { line: number; start_line: number; anchor: readonly string[] },
  lines: ReadonlyMap<number, string>,
): Anchored | null {
  const { line, start_line, anchor } = comment;
  const span = line - start_line + 1;
  // A comment without its text (an older one) trusts its numbers while they are on the new side.
  if (anchor.length !== span) return lines.has(line) ? { line, start_line } : null;
  const matchesAt = (start: number) => {
    for (let i = 0; i < span; i++) if (lines.get(start + i) !== anchor[i]) return false;
    return true;
  };
  if (matchesAt(start_line)) return { line, start_line };
  let best: number | null = null;
  for (const n of lines.keys()) {
    if (!matchesAt(n)) continue;
    if (best === null || Math.abs(n - start_line) < Math.abs(best - start_line)) best = n;
  }
  return best === null ? null : { start_line: best, line: best + span - 1 };
}
