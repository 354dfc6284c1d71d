// The change as one list of rows for the virtual list: each file's header, the pieces of its diff
// (unless folded), and the threads whose lines are gone.
import { anchorOf, type Anchored } from '../model/anchor.ts';
import { pieces, type Piece } from '../model/chunks.ts';
import { newSide, type ChangedFile } from '../model/patch.ts';
import type { Thread } from '../model/review.ts';

export type Item =
  | { kind: 'head'; key: string; file: ChangedFile; index: number; last: boolean }
  | { kind: 'piece'; key: string; file: ChangedFile; index: number; piece: Piece; placed: { t: Thread; at: Anchored }[]; last: boolean }
  | { kind: 'loose'; key: string; file: ChangedFile; index: number; threads: Thread[] };

const piecesOf = new WeakMap<ChangedFile, Piece[]>();
const sideOf = new WeakMap<ChangedFile, Map<number, string>>();
const cached = <V>(map: WeakMap<ChangedFile, V>, file: ChangedFile, make: () => V): V => {
  let v = map.get(file);
  if (v === undefined) map.set(file, (v = make()));
  return v;
};

export function itemsOf(files: readonly ChangedFile[], folded: ReadonlySet<string>, byPath: ReadonlyMap<string, Thread[]>): Item[] {
  const items: Item[] = [];
  files.forEach((file, index) => {
    const isFolded = folded.has(file.path);
    items.push({ kind: 'head', key: `h:${file.path}`, file, index, last: isFolded });
    if (isFolded) return;
    const lines = cached(sideOf, file, () => newSide(file));
    const placed = (byPath.get(file.path) ?? []).map((t) => ({ t, at: anchorOf(t.root, lines) }));
    const cut = cached(piecesOf, file, () => pieces(file));
    const loose = placed.filter((p) => !p.at).map((p) => p.t);
    cut.forEach((piece, i) => {
      const [from, to] = piece.newRange ?? [0, -1];
      items.push({
        kind: 'piece',
        key: `p:${file.path}:${i}`,
        file,
        index,
        piece,
        placed: placed.filter((p): p is { t: Thread; at: Anchored } => !!p.at && p.at.line >= from && p.at.line <= to),
        last: i === cut.length - 1 && loose.length === 0,
      });
    });
    if (loose.length) items.push({ kind: 'loose', key: `l:${file.path}`, file, index, threads: loose });
  });
  return items;
}
