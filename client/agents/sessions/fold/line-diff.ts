// Line counts of a change, for edit outcomes: the common head and tail are matched first, the
// middle by a longest-common-subsequence table. Large inputs are capped so a huge file never
// freezes the page.
import { textLines } from './search.ts';
import type { FileDiff } from './types.ts';

export const DIFF_SIDE_LINES = 3000;
export const DIFF_TABLE_CELLS = 4_000_000;

export interface LineCounts {
  added: number;
  removed: number;
}

export function lineDiffCounts(oldText: string | null | undefined, newText: string | null | undefined): LineCounts {
  const a = textLines(oldText ?? '').slice(0, DIFF_SIDE_LINES);
  const b = textLines(newText ?? '').slice(0, DIFF_SIDE_LINES);
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const oldMiddle = a.slice(head, a.length - tail);
  const newMiddle = b.slice(head, b.length - tail);
  if (oldMiddle.length === 0 || newMiddle.length === 0 || oldMiddle.length * newMiddle.length > DIFF_TABLE_CELLS) {
    return { added: newMiddle.length, removed: oldMiddle.length };
  }
  const common = lcsLength(oldMiddle, newMiddle);
  return { added: newMiddle.length - common, removed: oldMiddle.length - common };
}

function lcsLength(a: string[], b: string[]): number {
  let previous = new Uint32Array(b.length + 1);
  let row = new Uint32Array(b.length + 1);
  for (let i = 1; i <= a.length; i++) {
    const line = a[i - 1];
    for (let j = 1; j <= b.length; j++) {
      row[j] = line === b[j - 1] ? previous[j - 1] + 1 : Math.max(previous[j], row[j - 1]);
    }
    [previous, row] = [row, previous];
  }
  return previous[b.length];
}

const counted = new WeakMap<FileDiff, LineCounts>();

/** Counts of one diff, kept per diff object so a re-render does not recount. */
export function diffCounts(diff: FileDiff): LineCounts {
  let counts = counted.get(diff);
  if (!counts) {
    counts = lineDiffCounts(diff.old_text, diff.new_text);
    counted.set(diff, counts);
  }
  return counts;
}

/** "+<added> −<removed>", the minus count left out when 0. */
export function changeCountText(added: number, removed: number): string {
  return removed === 0 ? `+${added}` : `+${added} \u2212${removed}`;
}
