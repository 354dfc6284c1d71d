// Keeps a column's previous object while its cards and count are the same, so unchanged columns skip drawing.
import type { BoardColumn } from './board.ts';

export function keepColumns(previous: readonly BoardColumn[] | null, next: BoardColumn[]): BoardColumn[] {
  if (!previous) return next;
  return next.map((c, i) => {
    const old = previous[i];
    if (!old || old.id !== c.id || old.more !== c.more || old.hint !== c.hint || old.tasks.length !== c.tasks.length) return c;
    if (old.cards.length !== c.cards.length || old.cards.some((t, j) => t !== c.cards[j])) return c;
    return old;
  });
}
