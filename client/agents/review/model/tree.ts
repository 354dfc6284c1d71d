// The file tree beside the review: short names that stay apart, and the filter.
import type { ChangedFile } from './patch.ts';

const lastParts = (path: string, n: number) => path.split('/').slice(-n).join('/');

/** Each path's shown name: its last part, or its last two when another file ends the same. */
export function shownNames(paths: readonly string[]): Map<string, string> {
  const count = new Map<string, number>();
  for (const p of paths) count.set(lastParts(p, 1), (count.get(lastParts(p, 1)) ?? 0) + 1);
  return new Map(paths.map((p) => [p, (count.get(lastParts(p, 1)) ?? 0) > 1 ? lastParts(p, 2) : lastParts(p, 1)]));
}

export const NO_MATCH = 'No file matches';

export function filterFiles<F extends Pick<ChangedFile, 'path'>>(files: readonly F[], query: string): F[] {
  const q = query.trim().toLowerCase();
  return q ? files.filter((f) => f.path.toLowerCase().includes(q)) : [...files];
}
